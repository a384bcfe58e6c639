# The files of both Windows installers, from packaging/windows/installed_files.txt: copies them
# into STAGE as they are installed, signs the programs and DLLs there (SIGN, a script that does
# nothing without a certificate), and writes into OUT
#   installed-files.txt   every installed file, its path in the installation folder, one a line;
#   installed_files.nsh   the setup program's install and uninstall steps (macros) and its size;
#   installed_files.wxs   the MSI's folders and components (a fragment);
#   installed_size.wxi    the MSI's size for the programs list (an include).
# Run as: cmake -DLIST=... -DBUILD64=... -DWEDGEPORT32=... -DQT=... -DSOURCE=... -DGENERATED=...
#               -DSTAGE=... -DOUT=... -DSIGN=... -P windows_file_list.cmake
foreach(variable LIST BUILD64 WEDGEPORT32 QT SOURCE GENERATED STAGE OUT SIGN)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "windows_file_list.cmake: ${variable} is not given")
  endif()
endforeach()

# Every file: its path in the installation folder and where it comes from.
set(destinations "")
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([^ \t]+)[ \t]+(BUILD64|WEDGEPORT32|QT|SOURCE|GENERATED)(/[^ \t]+)[ \t]*$")
    message(FATAL_ERROR "${LIST}: cannot read the line \"${line}\" (DESTINATION ROOT/PATH)")
  endif()
  set(destination ${CMAKE_MATCH_1})
  set(source "${${CMAKE_MATCH_2}}${CMAKE_MATCH_3}")
  if(destination MATCHES "/$")
    file(GLOB matches LIST_DIRECTORIES false ${source})
    if(NOT matches)
      message(FATAL_ERROR "No file matches ${source} (for ${destination} of ${LIST})")
    endif()
    list(SORT matches)
    foreach(match IN LISTS matches)
      get_filename_component(name ${match} NAME)
      list(APPEND destinations ${destination}${name})
      set(source_of_${destination}${name} ${match})
    endforeach()
  else()
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} does not exist (for ${destination} of ${LIST}); build it "
                          "first (the 32-bit DLL: scripts/test-windows.sh builds build/windows)")
    endif()
    list(APPEND destinations ${destination})
    set(source_of_${destination} ${source})
  endif()
endforeach()

# The installed tree, fresh, so that nothing of an earlier list lingers in it.
file(REMOVE_RECURSE ${STAGE})
set(signed "")
foreach(destination IN LISTS destinations)
  get_filename_component(folder ${STAGE}/${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${source_of_${destination}} ${STAGE}/${destination})
  if(destination MATCHES "\\.(exe|dll)$")
    list(APPEND signed ${STAGE}/${destination})
  endif()
endforeach()
execute_process(COMMAND ${SIGN} ${signed} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Signing the programs and DLLs failed (see above)")
endif()

# Folders below the installation folder, each after its parent.
set(folders "")
foreach(destination IN LISTS destinations)
  get_filename_component(folder ${destination} DIRECTORY)
  while(folder)
    list(APPEND folders ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)

function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The setup program: the files folder by folder, removed file by file and then the folders,
# deepest first; its size in KiB for the programs list.
set(kib 0)
set(nsis_install "!macro MSR_INSTALL_FILES\n")
set(nsis_uninstall "!macro MSR_UNINSTALL_FILES\n")
set(current_folder "-")
foreach(destination IN LISTS destinations)
  get_filename_component(folder ${destination} DIRECTORY)
  get_filename_component(name ${destination} NAME)
  windows_path("${folder}" windows_folder)
  windows_path("${destination}" windows_destination)
  if(NOT folder STREQUAL current_folder)
    if(folder)
      string(APPEND nsis_install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
    else()
      string(APPEND nsis_install "  SetOutPath \"$INSTDIR\"\n")
    endif()
    set(current_folder ${folder})
  endif()
  string(APPEND nsis_install "  File \"/oname=${name}\" \"${STAGE}/${destination}\"\n")
  string(APPEND nsis_uninstall "  Delete \"$INSTDIR\\${windows_destination}\"\n")
  file(SIZE ${STAGE}/${destination} size)
  math(EXPR kib "${kib} + (${size} + 1023) / 1024")
endforeach()
set(reversed_folders ${folders})
list(REVERSE reversed_folders)
foreach(folder IN LISTS reversed_folders)
  windows_path("${folder}" windows_folder)
  string(APPEND nsis_uninstall "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
string(APPEND nsis_install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND nsis_uninstall "!macroend\n")
file(WRITE ${OUT}/installed_files.nsh
     "; Written by cmake/windows_file_list.cmake from packaging/windows/installed_files.txt.\n"
     "!define MSR_INSTALLED_KIB ${kib}\n" "${nsis_install}" "${nsis_uninstall}")

# The MSI: a folder element per folder, a component per file (its path names it, so that its
# identity stays the same from one version to the next). wixl takes the files from the folder it
# runs in, STAGE (it reads no absolute source path).
set(uuid_namespace 6F1D2C33-9B0E-4F0C-8E57-3C5A2B7D9E10)
function(msi_id prefix path out)
  string(MD5 hash "${path}")
  string(SUBSTRING ${hash} 0 24 hash)
  set(${out} "${prefix}${hash}" PARENT_SCOPE)
endfunction()
function(msi_components folder indent out)
  set(text "")
  foreach(destination IN LISTS destinations)
    get_filename_component(parent "${destination}" DIRECTORY)
    if(NOT parent STREQUAL folder)
      continue()
    endif()
    get_filename_component(name ${destination} NAME)
    msi_id(component_ "${destination}" component)
    msi_id(file_ "${destination}" file_id)
    string(UUID guid NAMESPACE ${uuid_namespace} NAME "${destination}" TYPE SHA1 UPPER)
    string(APPEND text "${indent}<Component Id=\"${component}\" Guid=\"${guid}\" Win64=\"yes\">\n"
           "${indent}  <File Id=\"${file_id}\" Name=\"${name}\" Source=\"${destination}\" "
           "KeyPath=\"yes\"/>\n${indent}</Component>\n")
  endforeach()
  foreach(child IN LISTS folders)
    get_filename_component(parent "${child}" DIRECTORY)
    if(NOT parent STREQUAL folder)
      continue()
    endif()
    get_filename_component(name ${child} NAME)
    msi_id(folder_ "${child}" folder_id)
    msi_components("${child}" "${indent}  " inner)
    string(APPEND text "${indent}<Directory Id=\"${folder_id}\" Name=\"${name}\">\n${inner}"
           "${indent}</Directory>\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
msi_components("" "      " msi_tree)
set(msi_references "")
foreach(destination IN LISTS destinations)
  msi_id(component_ "${destination}" component)
  string(APPEND msi_references "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()
file(WRITE ${OUT}/installed_files.wxs
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
     "<!-- Written by cmake/windows_file_list.cmake from packaging/windows/installed_files.txt. -->\n"
     "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n  <Fragment>\n"
     "    <DirectoryRef Id=\"INSTALLDIR\">\n${msi_tree}    </DirectoryRef>\n"
     "    <ComponentGroup Id=\"InstalledFiles\">\n${msi_references}    </ComponentGroup>\n"
     "  </Fragment>\n</Wix>\n")

# The size the programs list shows, which the MSI's product includes.
file(WRITE ${OUT}/installed_size.wxi
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n"
     "  <Property Id=\"ARPSIZE\" Value=\"${kib}\"/>\n</Include>\n")

string(REPLACE ";" "\n" listed "${destinations}")
file(WRITE ${OUT}/installed-files.txt "${listed}\n")
list(LENGTH destinations count)
message(STATUS "${count} files for the installers in ${STAGE}")
