# The dashboard's states use the fake network manager and sample sessions of tests/ui/protect.
list(APPEND ORBEL_GALLERY_LIBRARIES orbel_protect_fakes orbel_ui)
