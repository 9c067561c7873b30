# The network screens' states use the fake managers of tests/ui/network and tests/system.
list(APPEND ORBEL_GALLERY_LIBRARIES orbel_network_fakes orbel_device_fakes orbel_ui)
