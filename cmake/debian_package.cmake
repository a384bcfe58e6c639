# One Debian package with the window, msrctl, the wedgeport library and header, germany.key, the
# udev rule, the desktop file, the icon and the Ansible collection msr.reader. Build it with
# scripts/build-deb.sh, which configures the tree for the /usr prefix.

include(GNUInstallDirs)

set(MSR_PACKAGE_NAME hid-msr-selvor)
# The Debian revision of this packaging of the version.
set(MSR_PACKAGE_RELEASE 1)
set(MSR_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${MSR_PACKAGE_NAME})

# Debian wants the copyright and a compressed changelog in the package's doc folder.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
          > ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${MSR_PACKAGE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MSR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hid-msr-selvor developers <support@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tools for USB magnetic-stripe card readers")
set(CPACK_PACKAGE_DESCRIPTION
    "The window hid_msr_selvor writes into a keyboard-wedge card reader what it
types around the card data, the tracks it decodes, the sentinels, the track
order and the keyboard layout table; it saves and loads settings files.
msrctl runs the same reader commands from scripts; the Ansible collection
msr.reader keeps the readers of many machines configured through it. The
library wedgeport lets other programs push bytes to a HID device as feature
reports.")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MSR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies come from the binaries themselves, and two they cannot name: a font with the
# Chinese glyphs of the window's captions, and the plugin that draws the window's SVG icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The collection is used where Ansible runs its modules.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ansible-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_SOURCE_DIR}/packaging/debian/postrm
    ${CMAKE_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
