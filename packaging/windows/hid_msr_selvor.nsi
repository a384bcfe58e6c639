; The Windows installer: the window and msrctl (64-bit), wedgeport.dll for 32-bit and 64-bit
; callers, the key code file, the Qt libraries and plugins the window needs, README. Made by the
; target windows_installer of a 64-bit Windows build (cmake/windows_installer.cmake):
;   makensis -DVERSION=1.0.3 -DBUILD64=build/windows-window/bin -DWEDGEPORT32=build/windows/bin
;            -DQTDIR=<Qt for MinGW> -DSOURCE=. -DICON=<the program's .ico> -DOUTFILE=...
;            packaging/windows/hid_msr_selvor.nsi
; "/S" installs (and the uninstaller removes) without a question.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "hid_msr_selvor"
!define CAPTION "MagStripe Card Reader Configuration Utility"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${CAPTION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${CAPTION}"
VIAddVersionKey "FileDescription" "${CAPTION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The hid_msr_selvor developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BUILD64}/hid_msr_selvor.exe"
  File "${BUILD64}/msrctl.exe"
  File "${BUILD64}/germany.key"
  File "/oname=README.txt" "${SOURCE}/README.md"
  File "${QTDIR}/bin/Qt6Core.dll"
  File "${QTDIR}/bin/Qt6Gui.dll"
  File "${QTDIR}/bin/Qt6Widgets.dll"
  SetOutPath "$INSTDIR\platforms"
  File "${QTDIR}/plugins/platforms/qwindows.dll"
  SetOutPath "$INSTDIR\styles"
  File "${QTDIR}/plugins/styles/qwindowsvistastyle.dll"
  SetOutPath "$INSTDIR\licenses\Qt"
  File "${QTDIR}/licenses/*.txt"
  SetOutPath "$INSTDIR\wedgeport"
  File "${SOURCE}/wedgeport/wedgeport.h"
  SetOutPath "$INSTDIR\wedgeport\x64"
  File "${BUILD64}/wedgeport.dll"
  SetOutPath "$INSTDIR\wedgeport\x86"
  File "${WEDGEPORT32}/wedgeport.dll"

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${CAPTION}.lnk" "$INSTDIR\hid_msr_selvor.exe"

  ; Listed in the system's programs ("Apps & features").
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${CAPTION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hid_msr_selvor.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${CAPTION}.lnk"
  Delete "$INSTDIR\hid_msr_selvor.exe"
  Delete "$INSTDIR\msrctl.exe"
  Delete "$INSTDIR\germany.key"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\Qt6Gui.dll"
  Delete "$INSTDIR\Qt6Widgets.dll"
  Delete "$INSTDIR\platforms\qwindows.dll"
  RMDir "$INSTDIR\platforms"
  Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
  RMDir "$INSTDIR\styles"
  RMDir /r "$INSTDIR\licenses\Qt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\wedgeport\wedgeport.h"
  Delete "$INSTDIR\wedgeport\x64\wedgeport.dll"
  RMDir "$INSTDIR\wedgeport\x64"
  Delete "$INSTDIR\wedgeport\x86\wedgeport.dll"
  RMDir "$INSTDIR\wedgeport\x86"
  RMDir "$INSTDIR\wedgeport"
  Delete "$INSTDIR\uninstall.exe"
  ; Files the user saved into the folder stay, and with them the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The window's setting of the user who uninstalls (the key code file).
  DeleteRegKey HKCU "Software\${PRODUCT}"
SectionEnd
