# The Windows installer (Debian's nsis): "cmake --build <64-bit Windows build> --target
# windows_installer" writes hid_msr_selvor-<version>-setup.exe into the build folder. The
# 32-bit wedgeport.dll comes from a 32-bit build (cmake/mingw-i686.cmake), whose bin folder
# MSR_WEDGEPORT32_DIR names (makensis names a file it misses); Qt's DLLs and plugins come from
# the Qt this build uses.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  return()
endif()
find_program(MSR_MAKENSIS makensis)
set(MSR_WEDGEPORT32_DIR "${CMAKE_SOURCE_DIR}/build/windows/bin" CACHE PATH
    "The bin folder of the 32-bit Windows build, whose wedgeport.dll the installer ships")
set(MSR_INSTALLER ${CMAKE_BINARY_DIR}/hid_msr_selvor-${PROJECT_VERSION}-setup.exe)
# Qt's folder, above its lib/cmake/Qt6.
get_filename_component(msr_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
if(MSR_MAKENSIS)
  add_custom_target(windows_installer
    COMMAND ${MSR_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
            -DBUILD64=$<TARGET_FILE_DIR:hid_msr_selvor> -DWEDGEPORT32=${MSR_WEDGEPORT32_DIR}
            -DQTDIR=${msr_qt_prefix} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DICON=${CMAKE_BINARY_DIR}/app/hid_msr_selvor_resource/hid_msr_selvor.ico
            -DOUTFILE=${MSR_INSTALLER} ${CMAKE_SOURCE_DIR}/packaging/windows/hid_msr_selvor.nsi
    BYPRODUCTS ${MSR_INSTALLER}
    VERBATIM)
  add_dependencies(windows_installer hid_msr_selvor msrctl wedgeport)
endif()
