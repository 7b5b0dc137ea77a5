# The Debian package, built by `make package` (CPack DEB) into build-pkg.
set(CPACK_PACKAGE_NAME vantrel-setup)
set(CPACK_PACKAGE_VENDOR "The vantrel-setup maintainers")
# The top-level domain .invalid is reserved and never assigned, so the
# address belongs to no one but the project.
set(CPACK_PACKAGE_CONTACT "The vantrel-setup maintainers <maintainers@vantrel-setup.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Vantrel video camera")
# No semicolon in it: CMake would take it for a list separator.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "In one window you pick the camera's recording settings (video frame size,\n"
    "time stamp, video quality, mains frequency against flicker, colour style).\n"
    "One click writes the camera's configuration file usercfg.txt and a record\n"
    "of the choices, Save Config.txt, into the folder the program is started in,\n"
    "normally the root folder of the camera's memory card.")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
