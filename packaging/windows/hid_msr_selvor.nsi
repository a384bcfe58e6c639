; The Windows setup program: the window and msrctl (64-bit), wedgeport.dll for 32-bit and 64-bit
; callers, the key code file, the Qt libraries and plugins the window needs, the Windows README
; and the licence. The files are those of packaging/windows/installed_files.txt, as the MSI's.
; Made by the target windows_installer of a 64-bit Windows build (cmake/windows_installer.cmake):
;   makensis -DVERSION=1.0.3 -DFILES=<installed_files.nsh> -DLICENSE=<LICENSE.txt, CR LF>
;            -DCAPTION=... -DPUBLISHER=... -DCONTACT=... -DHELPLINK=... -DCOPYRIGHT=...
;            -DICON=<the program's .ico> -DSIGN=<signing command> -DOUTFILE=...
;            packaging/windows/hid_msr_selvor.nsi
; "/S" installs (and the uninstaller removes) without a question.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Sharp at every scale factor, and declared for the systems it is made for.
ManifestDPIAware true
ManifestSupportedOS Win10

!include MUI2.nsh
!include LogicLib.nsh
!include "${FILES}"

!define PRODUCT "hid_msr_selvor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${CAPTION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
BrandingText "${CAPTION} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${CAPTION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${CAPTION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
; The uninstaller the setup program writes is signed as the rest (nothing happens unsigned).
!uninstfinalize '${SIGN} "%1"' = 0

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${CAPTION}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheUser
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The window started from the last page runs as the user who logged on, not with the setup
; program's administrator rights: Explorer starts it.
Function RunAsTheUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\hid_msr_selvor.exe"'
FunctionEnd

; Files that are running cannot be replaced or removed: while the window runs (its mark, a named
; mutex, app/running_mark_windows.cpp) or msrctl runs from the folder (its file cannot be opened
; for writing), the user is asked to close it. Silent, the setup program stops with exit status 2
; rather than leave a half-replaced installation.
!macro MSR_ASK_TO_CLOSE_RUNNING prefix
Function ${prefix}AskToCloseRunning
  retry:
  StrCpy $2 ""
  ${ForEach} $1 0 1 + 1
    ${If} $1 == 0
      StrCpy $3 "hid_msr_selvor-running"
    ${Else}
      StrCpy $3 "Global\hid_msr_selvor-running"
    ${EndIf}
    ; SYNCHRONIZE (0x00100000): enough to find it.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r3) p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $2 "The window ${CAPTION} is running."
    ${EndIf}
  ${Next}
  ${If} $2 == ""
  ${AndIf} ${FileExists} "$INSTDIR\msrctl.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\msrctl.exe" a
    ${If} ${Errors}
      StrCpy $2 "msrctl is running (in a script, say)."
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ${If} $2 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$2 Close it, then press Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro MSR_ASK_TO_CLOSE_RUNNING ""
!insertmacro MSR_ASK_TO_CLOSE_RUNNING "un."

Section "Install"
  SetShellVarContext all
  Call AskToCloseRunning
  !insertmacro MSR_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${CAPTION}.lnk" "$INSTDIR\hid_msr_selvor.exe"

  ; Listed in the system's programs ("Installed apps").
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${CAPTION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Contact" "${CONTACT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HELPLINK}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hid_msr_selvor.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${MSR_INSTALLED_KIB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext all
  Call un.AskToCloseRunning
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${CAPTION}.lnk"
  !insertmacro MSR_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Files the user saved into the folder stay, and with them the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The window's own settings of each user (HKCU\Software\hid_msr_selvor) stay, as Windows
  ; programs leave them: a new installation finds them again.
SectionEnd
