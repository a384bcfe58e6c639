# The Windows installers of a 64-bit Windows build: "cmake --build <build> --target
# windows_installer" writes the setup program hid_msr_selvor-<version>-setup.exe (Debian's nsis),
# "--target windows_msi" the MSI hid_msr_selvor-<version>.msi (Debian's wixl), both into the
# build folder ("--target windows_msi_next": a copy numbered as the next version, for the upgrade
# test, in upgrade-test/). Both take the files of packaging/windows/installed_files.txt from one folder,
# installer-files/, made once per installer build by cmake/windows_file_list.cmake. The 32-bit
# wedgeport.dll comes from a 32-bit build (cmake/mingw-i686.cmake), whose bin folder
# MSR_WEDGEPORT32_DIR names; Qt's DLLs and plugins come from the Qt this build uses. With
# MSR_SIGN_PFX and MSR_SIGN_PASSWORD_FILE set when the build runs, every program and DLL, the
# setup program, its uninstaller and the MSI are signed (scripts/sign-windows.sh).
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  return()
endif()
include(${CMAKE_SOURCE_DIR}/cmake/windows_product.cmake)
find_program(MSR_MAKENSIS makensis)
find_program(MSR_WIXL wixl)
set(MSR_WEDGEPORT32_DIR "${CMAKE_SOURCE_DIR}/build/windows/bin" CACHE PATH
    "The bin folder of the 32-bit Windows build, whose wedgeport.dll the installers ship")
set(MSR_INSTALLER ${CMAKE_BINARY_DIR}/hid_msr_selvor-${PROJECT_VERSION}-setup.exe)
set(MSR_MSI ${CMAKE_BINARY_DIR}/hid_msr_selvor-${PROJECT_VERSION}.msi)
# Qt's folder, above its lib/cmake/Qt6.
get_filename_component(msr_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)

# The texts a Windows user reads, with Windows line ends.
set(msr_generated ${CMAKE_BINARY_DIR}/packaging/windows)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${msr_generated}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${msr_generated}/LICENSE.txt COPYONLY)
file(READ ${msr_generated}/LICENSE.txt msr_licence)
string(REPLACE "\r\n" "\n" msr_licence "${msr_licence}")
string(REPLACE "\n" "\r\n" msr_licence "${msr_licence}")
file(WRITE ${msr_generated}/LICENSE.txt "${msr_licence}")

set(msr_stage ${CMAKE_BINARY_DIR}/installer-files)
set(msr_sign ${CMAKE_SOURCE_DIR}/scripts/sign-windows.sh "${MSR_PRODUCT_CAPTION}")
set(msr_icon ${CMAKE_BINARY_DIR}/app/hid_msr_selvor_resource/hid_msr_selvor.ico)
# Runs on every installer build: the files may have been rebuilt, and the certificate is the
# one of this run.
add_custom_target(windows_installer_files
  COMMAND ${CMAKE_COMMAND} -DLIST=${CMAKE_SOURCE_DIR}/packaging/windows/installed_files.txt
          -DBUILD64=$<TARGET_FILE_DIR:hid_msr_selvor> -DWEDGEPORT32=${MSR_WEDGEPORT32_DIR}
          -DQT=${msr_qt_prefix} -DSOURCE=${CMAKE_SOURCE_DIR} -DGENERATED=${msr_generated}
          -DSTAGE=${msr_stage} -DOUT=${msr_generated} "-DSIGN=${msr_sign}"
          -P ${CMAKE_SOURCE_DIR}/cmake/windows_file_list.cmake
  VERBATIM)
add_dependencies(windows_installer_files hid_msr_selvor msrctl wedgeport)

if(MSR_MAKENSIS)
  string(REPLACE ";" "\" \"" msr_sign_nsis "\"${msr_sign}\"")
  add_custom_target(windows_installer
    COMMAND ${MSR_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
            -DFILES=${msr_generated}/installed_files.nsh -DLICENSE=${msr_generated}/LICENSE.txt
            "-DCAPTION=${MSR_PRODUCT_CAPTION}" "-DPUBLISHER=${MSR_PUBLISHER}"
            "-DCONTACT=${MSR_CONTACT}" "-DHELPLINK=${MSR_HELP_LINK}"
            "-DCOPYRIGHT=${MSR_COPYRIGHT}. ${MSR_LICENCE_NAME}." -DICON=${msr_icon}
            "-DSIGN=${msr_sign_nsis}" -DOUTFILE=${MSR_INSTALLER}
            ${CMAKE_SOURCE_DIR}/packaging/windows/hid_msr_selvor.nsi
    COMMAND ${msr_sign} ${MSR_INSTALLER}
    BYPRODUCTS ${MSR_INSTALLER}
    VERBATIM)
  add_dependencies(windows_installer windows_installer_files)
endif()

# The MSI of a version, from the same files. windows_msi_next is the next version's, made only
# to test the upgrade from this one: it holds this version's files under the next version number.
function(msr_add_msi target version output)
  # wixl reads its files relative to the folder it runs in.
  file(RELATIVE_PATH icon_from_stage ${msr_stage} ${msr_icon})
  add_custom_target(${target}
    COMMAND ${MSR_WIXL} -a x64 --define=Version=${version}
            --define=UpgradeCode=${MSR_MSI_UPGRADE_CODE}
            "--define=Caption=${MSR_PRODUCT_CAPTION}" "--define=Publisher=${MSR_PUBLISHER}"
            "--define=Contact=${MSR_CONTACT}" "--define=HelpLink=${MSR_HELP_LINK}"
            --define=Icon=${icon_from_stage} -I ${msr_generated} -o ${output}
            ${CMAKE_SOURCE_DIR}/packaging/windows/hid_msr_selvor.wxs
            ${msr_generated}/installed_files.wxs
    COMMAND ${msr_sign} ${output}
    WORKING_DIRECTORY ${msr_stage}
    BYPRODUCTS ${output}
    VERBATIM)
  add_dependencies(${target} windows_installer_files)
endfunction()
if(MSR_WIXL)
  msr_add_msi(windows_msi ${PROJECT_VERSION} ${MSR_MSI})
  math(EXPR msr_next_patch "${PROJECT_VERSION_PATCH} + 1")
  set(msr_next_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${msr_next_patch})
  msr_add_msi(windows_msi_next ${msr_next_version}
              ${CMAKE_BINARY_DIR}/upgrade-test/hid_msr_selvor-${msr_next_version}.msi)
endif()
