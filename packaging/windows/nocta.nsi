; The installer of the Windows program, nocta-<version>-setup.exe, made by makensis from what
; cpack stages (cmake/NsisInstaller.cmake passes the /D values below).
;
; It installs for the user who runs it, with no administrator rights: nocta.scr goes to
; %LOCALAPPDATA%\Programs\Nocta, and the screen-saver list shows a saver outside the system
; folder when SCRNSAVE.EXE names it, which the option "use Nocta as my screen saver" sets.
; Silent with /S; installing again replaces the earlier install in place.
;
;   NOCTA_VERSION   0.2.5.0              NOCTA_STAGING   the folder holding nocta.scr
;   NOCTA_OUTFILE   the installer made   NOCTA_ICON      the program's icon
;   NOCTA_TEXTS     the language strings of both languages (texts-en.txt, texts-ja.txt)
Unicode true
; A 64-bit installer for the 64-bit program: no file-system redirection stands between them.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nocta"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "$(NoctaName)"
Caption "$(NoctaName) ${NOCTA_VERSION}"
UninstallCaption "$(NoctaName) ${NOCTA_VERSION}"
BrandingText "Kelvane"
OutFile "${NOCTA_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Nocta"
; Installing again goes where the earlier install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${NOCTA_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Nocta"
VIAddVersionKey /LANG=0 "CompanyName" "Kelvane"
VIAddVersionKey /LANG=0 "LegalCopyright" "Kelvane"
VIAddVersionKey /LANG=0 "FileDescription" "Nocta ${NOCTA_VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${NOCTA_VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${NOCTA_VERSION}"

!define MUI_ICON "${NOCTA_ICON}"
!define MUI_UNICON "${NOCTA_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; With no language dialog, the installer speaks the system's language where it is one of these,
; and the first one otherwise.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!include /CHARSET=UTF8 "${NOCTA_TEXTS}"

Section "!$(ProgramSection)" ProgramSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${NOCTA_STAGING}\nocta.scr"
  File "${NOCTA_STAGING}\README.txt"
  File "${NOCTA_STAGING}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(NoctaName)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${NOCTA_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\nocta.scr,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SaverSection)" SaverSection
  ; The path as the system's own settings store it: short, so that no blank needs quoting.
  GetFullPathName /SHORT $0 "$INSTDIR\nocta.scr"
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR\nocta.scr"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${ProgramSection} "$(ProgramSectionHelp)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SaverSection} "$(SaverSectionHelp)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Takes the program and its entry away. The user's settings (HKCU\Software\Kelvane\Nocta) are the
; user's own and stay; the chosen screen saver is cleared only where it is this Nocta.
Section "Uninstall"
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "$INSTDIR\nocta.scr"
  ${If} $0 == "$INSTDIR\nocta.scr"
  ${OrIf} $0 == $1
    ${If} $0 != ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
  Delete "$INSTDIR\nocta.scr"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
