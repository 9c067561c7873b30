# The settings window's states use the fake device manager of tests/ui/device.
list(APPEND ORBEL_GALLERY_LIBRARIES orbel_device_fakes orbel_ui)
