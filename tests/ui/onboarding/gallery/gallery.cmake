# The first-run flow's states use the view models over fakes of tests/ui/onboarding.
list(APPEND ORBEL_GALLERY_LIBRARIES orbel_onboarding_doubles)
