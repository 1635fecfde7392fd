; The Trelvix installer: a per-user setup that needs no administrator rights.
; It holds both builds and installs the 64-bit program on 64-bit Windows, the
; 32-bit one elsewhere, under the user's local programs folder, with a
; Start-menu shortcut, an "Apps and features" entry and, by choice, a start at
; sign-in. scripts/package builds it with makensis and these defines:
;   VERSION      the project version, e.g. 1.0
;   VERSION_QUAD the same as four numbers, e.g. 1.0.0.0
;   EXE_I686     the 32-bit trelvix.exe
;   EXE_X86_64   the 64-bit trelvix.exe
;   README       README.txt for the installation folder
;   ICON         the program icon (.ico)
;   OUTFILE      the installer to write
;
; Silent install: /S takes the defaults of the options page (start at sign-in
; and start now); /D=FOLDER (last) chooses another folder. The uninstaller
; keeps the settings when it runs silently (/S). A silent run that cannot end
; a running copy changes nothing and exits with code 2.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include x64.nsh
!include FileFunc.nsh
!include WinVer.nsh
!include WinMessages.nsh

!define PRODUCT "Trelvix"
!define PUBLISHER "Quorvane"
!define PROGRAM_EXE "trelvix.exe"
!define UNINSTALLER_EXE "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "${PRODUCT}"
!define SETTINGS_KEY "Software\Quorvane\Trelvix"
!define SETTINGS_PARENT_KEY "Software\Quorvane"
; The running program's hidden main window, as its single-instance probe finds it.
!define MAIN_WINDOW_CLASS "TForm1"
!define MAIN_WINDOW_CAPTION "Trelvix"
; How long a running copy gets to end after being asked.
!define EXIT_WAIT_MS 15000
!define EXIT_WAIT_POLLS 150 ; of 100 ms
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
UninstallCaption "${PRODUCT} Uninstall"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the earlier installation is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; A file that cannot be replaced fails the installation instead of being skipped.
AllowSkipFiles off

; No copyright text is given, so none is claimed.
!pragma warning disable 9100
VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

; The choices of the options page, BST_CHECKED or BST_UNCHECKED.
Var StartAtSignIn
Var StartNow
Var StartAtSignInBox
Var StartNowBox

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, a launcher in the notification area, for your user account. No administrator rights are needed.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup ends it first.$\r$\n$\r$\nClick Next to continue."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPageShow OptionsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; EndRunningCopy: asks a running Trelvix to exit the way its tray menu's Exit
; does (closing the hidden main window ends its message loop) and waits for its
; process to end, so that none of its files stays in use. A copy that does not
; end leaves the choice to retry or to cancel the whole (un)installation;
; silent runs cancel.
!macro END_RUNNING_COPY_FUNCTION PREFIX
Function ${PREFIX}EndRunningCopy
  Push $0
  Push $1
  Push $2
  Push $3
  ${Do}
    FindWindow $0 "${MAIN_WINDOW_CLASS}" "${MAIN_WINDOW_CAPTION}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    DetailPrint "Asking the running ${PRODUCT} to exit"
    StrCpy $1 0
    System::Call "user32::GetWindowThreadProcessId(p r0, *i .r1) i"
    System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2"
    System::Call "user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0) i"
    ${If} $2 P<> 0
      System::Call "kernel32::WaitForSingleObject(p r2, i ${EXIT_WAIT_MS}) i .r3"
      System::Call "kernel32::CloseHandle(p r2) i"
    ${Else}
      ; Without a handle on the process, the end of its window stands in for it.
      StrCpy $3 1
      ${For} $1 1 ${EXIT_WAIT_POLLS}
        IsWindow $0 window_alive
        StrCpy $3 ${WAIT_OBJECT_0}
        ${Break}
        window_alive:
        Sleep 100
      ${Next}
    ${EndIf}
    ${If} $3 != ${WAIT_OBJECT_0}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is still running and its files cannot be changed.$\r$\n$\r$\nEnd it with Exit in its tray icon's menu, then click Retry." \
        /SD IDCANCEL IDRETRY +2
      Abort "${PRODUCT} is still running."
    ${EndIf}
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro END_RUNNING_COPY_FUNCTION ""
!insertmacro END_RUNNING_COPY_FUNCTION "un."

Function .onInit
  ${IfNot} ${AtLeastWin7}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs Windows 7 or later." /SD IDOK
    Abort
  ${EndIf}
  ; Start at sign-in is the default; an update keeps what the user has now.
  StrCpy $StartAtSignIn ${BST_CHECKED}
  ClearErrors
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${IfNot} ${Errors}
    ClearErrors
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} ${Errors}
      StrCpy $StartAtSignIn ${BST_UNCHECKED}
    ${EndIf}
  ${EndIf}
  StrCpy $StartNow ${BST_CHECKED}
FunctionEnd

Function OptionsPageShow
  !insertmacro MUI_HEADER_TEXT "Options" "Choose when ${PRODUCT} starts."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateCheckbox} 0 0 100% 12u "Start ${PRODUCT} when I sign in to Windows"
  Pop $StartAtSignInBox
  ${NSD_SetState} $StartAtSignInBox $StartAtSignIn
  ${NSD_CreateCheckbox} 0 18u 100% 12u "Start ${PRODUCT} now"
  Pop $StartNowBox
  ${NSD_SetState} $StartNowBox $StartNow
  nsDialogs::Show
FunctionEnd

Function OptionsPageLeave
  ${NSD_GetState} $StartAtSignInBox $StartAtSignIn
  ${NSD_GetState} $StartNowBox $StartNow
FunctionEnd

Section "Trelvix"
  Call EndRunningCopy

  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=${PROGRAM_EXE}" "${EXE_X86_64}"
  ${Else}
    File "/oname=${PROGRAM_EXE}" "${EXE_I686}"
  ${EndIf}
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER_EXE}"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM_EXE}" "" "$INSTDIR\${PROGRAM_EXE}" 0 \
    SW_SHOWNORMAL "" "Tray launcher: starts your application and opens your Desktop's entries"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER_EXE}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER_EXE}" /S'
  ; Windows reads these as numbers: the size in KB, and no Modify or Repair buttons.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; Quoted, so that a folder with blanks still names the program.
  ${If} $StartAtSignIn == ${BST_CHECKED}
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${PROGRAM_EXE}"'
  ${Else}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}

  ${If} $StartNow == ${BST_CHECKED}
    Exec '"$INSTDIR\${PROGRAM_EXE}"'
  ${EndIf}
SectionEnd

Section "Uninstall"
  Call un.EndRunningCopy

  Delete "$INSTDIR\${PROGRAM_EXE}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\${UNINSTALLER_EXE}"
  ; Only when empty: the folder may hold files that are not ours.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also remove your ${PRODUCT} settings (the application it starts, and how)?" \
    /SD IDNO IDNO settings_kept
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${SETTINGS_PARENT_KEY}"
  settings_kept:
SectionEnd
