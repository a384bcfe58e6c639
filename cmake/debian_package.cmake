# The Debian packages, one per install component, split as Debian splits such software:
#   msrctl            msrctl, its manual page and completion, germany.key, the udev rule and the
#                     Ansible collection msr.reader; no Qt, for terminals and kiosks
#   hid-msr-selvor    the window, its manual page, desktop file and icon; depends on msrctl
#   libwedgeport1     the shared library libwedgeport.so.1
#   libwedgeport-dev  wedgeport.h and the link libwedgeport.so
# Build them with scripts/build-deb.sh, which configures the tree for the /usr prefix.

include(GNUInstallDirs)

# The Debian revision of this packaging of the version.
set(MSR_PACKAGE_RELEASE 1)
set(msr_package_version ${PROJECT_VERSION}-${MSR_PACKAGE_RELEASE})
# Component, package name, section, one-line summary.
set(msr_packages
    "msrctl|msrctl|utils|command-line configuration of USB magnetic-stripe card readers"
    "window|hid-msr-selvor|utils|configuration window for USB magnetic-stripe card readers"
    "library|libwedgeport1|libs|library that feeds bytes to a HID keyboard-wedge device"
    "development|libwedgeport-dev|libdevel|development files of the wedgeport library")

# Debian wants the copyright and a compressed changelog in each package's doc folder; msrctl's
# holds the README too (the manual pages and ansible-doc point there).
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
          > ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL)
foreach(entry IN LISTS msr_packages)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 component)
  list(GET fields 1 package)
  list(GET fields 2 section)
  list(GET fields 3 summary)
  string(TOUPPER ${component} upper)
  if(component STREQUAL "window" AND NOT TARGET hid_msr_selvor)
    # A build without Qt has no window to package.
    continue()
  endif()
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
                ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${upper}_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
  set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}")
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/msrctl
        COMPONENT msrctl)

set(CPACK_COMPONENT_MSRCTL_DESCRIPTION "${CPACK_COMPONENT_MSRCTL_DESCRIPTION}
msrctl writes settings files into keyboard-wedge card readers, checks readers
against them, reads readers back and clones them, from scripts and without a
display. The Ansible collection msr.reader keeps the readers of many machines
configured through it. The udev rule gives the user at the seat access to the
readers.")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "${CPACK_COMPONENT_WINDOW_DESCRIPTION}
The window hid_msr_selvor writes into a keyboard-wedge card reader what it
types around the card data, the tracks it decodes, the sentinels, the track
order and the keyboard layout table; it saves and loads settings files.")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "${CPACK_COMPONENT_LIBRARY_DESCRIPTION}
The library wedgeport lets other programs push bytes to a HID device as
feature reports, as a keyboard-wedge card reader types them.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "${CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION}
The header wedgeport.h and the link libwedgeport.so, for building programs
that use the wedgeport library.")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hid-msr-selvor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hid-msr-selvor developers <support@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MSR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binaries themselves, and those they cannot name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window runs msrctl's reader commands through the same udev rule and reads its
# germany.key; it needs a font with the Chinese glyphs of its captions and the plugin that draws
# its SVG icon.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    "msrctl (= ${msr_package_version}), fonts-wqy-microhei | fonts-noto-cjk, libqt6svg6")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libwedgeport1 (= ${msr_package_version})")
# check-layout and preview compose dead keys with the X locales' compose tables.
set(CPACK_DEBIAN_MSRCTL_PACKAGE_DEPENDS "libx11-data")
# The collection is used where Ansible runs its modules.
set(CPACK_DEBIAN_MSRCTL_PACKAGE_SUGGESTS "ansible-core")
# The shlibs file of libwedgeport1, for the packages built against it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_MSRCTL_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
# The library's own maintainer scripts stand in for the ldconfig calls CPack would write; its
# trigger runs ldconfig once per dpkg run, as Debian wants.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/libwedgeport1/postinst
    ${CMAKE_SOURCE_DIR}/packaging/debian/libwedgeport1/postrm
    ${CMAKE_SOURCE_DIR}/packaging/debian/libwedgeport1/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
