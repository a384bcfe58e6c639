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

; A program file that is running cannot be replaced or removed: while the window or msrctl runs
; from the folder, the user is asked to close it. Silent, the setup program stops (exit status 2)
; rather than leave a half-replaced installation.
!macro MSR_ASK_TO_CLOSE_RUNNING prefix
Function ${prefix}AskToCloseRunning
  retry:
  ${ForEach} $1 0 1 + 1
    ${If} $1 == 0
      StrCpy $2 "$INSTDIR\hid_msr_selvor.exe"
    ${Else}
      StrCpy $2 "$INSTDIR\msrctl.exe"
    ${EndIf}
    ${If} ${FileExists} "$2"
      ClearErrors
      FileOpen $0 "$2" a
      ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$2 is running (the window, or msrctl in a \
          script). Close every copy of it, then press Retry." /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
      ${EndIf}
      FileClose $0
    ${EndIf}
  ${Next}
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
