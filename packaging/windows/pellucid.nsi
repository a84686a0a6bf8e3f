; Pellucid's Windows installer, built by `scripts/package.sh windows` with
; makensis. It installs for the current user only, without administrator
; rights, into %LOCALAPPDATA%\Programs\Pellucid (another folder can be
; chosen, or given as /D=...), adds a Start-menu folder and registers an
; uninstaller under HKCU's Uninstall key. /S installs and uninstalls
; silently.
;
; makensis is given (-D):
;   VERSION    the program's version, x.y.z
;   OUTFILE    the installer to write
;   FILES      an include file, written by package.sh from the staged folder,
;              with the macros PellucidInstallFiles (every file, with its
;              folder) and PellucidRemoveFiles (the same files deleted, then
;              their folders when empty, deepest first)
;   SIZE_KB    the installed size, for the Uninstall key
;   APP        defined when the desktop program pellucid.exe is among the files
;
; The uninstaller removes exactly what the installer made: the files of the
; list, the uninstaller, the folders when empty (files the user put there
; keep theirs), the Start-menu folder and the Uninstall key; and Pellucid's
; own settings (see RemoveSettings below).

Unicode true
; 64-bit: the programs are, and a 64-bit Windows without its 32-bit
; subsystem runs no 32-bit installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Pellucid"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pellucid"
!define MENU_FOLDER "$SMPROGRAMS\Pellucid"
; Where the desktop program keeps its settings (platform/settings_store.h):
; HKCU\Software\<company>\<profile>, the profile being "Velmora Marrowind",
; or that name and the version of the maker's program when that sits in the
; folder above Pellucid's (platform/sibling_profile.h).
!define SETTINGS_COMPANY_KEY "Software\Ardentis"
!define SETTINGS_PROFILE "Velmora Marrowind"

!include "${FILES}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Pellucid"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "MIT License"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef APP
  !define MUI_FINISHPAGE_RUN "$INSTDIR\pellucid.exe"
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Pellucid"
  !insertmacro PellucidInstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
!ifdef APP
  CreateShortcut "${MENU_FOLDER}\Pellucid.lnk" "$INSTDIR\pellucid.exe"
!endif
  CreateShortcut "${MENU_FOLDER}\Pellucid readme.lnk" "$INSTDIR\readme.txt"
  CreateShortcut "${MENU_FOLDER}\Uninstall Pellucid.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
!ifdef APP
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pellucid.exe"
!else
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
!endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings the desktop program keeps in one profile key ($0): its own
; values go (the window's place, the last projector's folder, the
; exact-copies box, the preview switch), then their sections when empty.
; The profile is named after the maker's program and may hold that
; program's settings too: values Pellucid does not write, and subkeys
; it does not make, stay. The language choice (Lang.name) is shared with
; that program, so it goes only with a key that holds nothing else of
; anyone's; the key goes when it is left empty.
Function un.RemoveProfileSettings
  DeleteRegValue HKCU "$0\Window" "Geometry"
  DeleteRegKey /ifempty HKCU "$0\Window"
  DeleteRegValue HKCU "$0\Import" "LastFolder"
  DeleteRegKey /ifempty HKCU "$0\Import"
  DeleteRegValue HKCU "$0\Extract" "ExactCopies"
  DeleteRegKey /ifempty HKCU "$0\Extract"
  DeleteRegValue HKCU "$0\Preview" "Enabled"
  DeleteRegKey /ifempty HKCU "$0\Preview"
  EnumRegKey $2 HKCU "$0" 0
  EnumRegValue $3 HKCU "$0" 0
  EnumRegValue $4 HKCU "$0" 1
  ${If} $2 == ""
  ${AndIf} $3 == "Lang.name"
  ${AndIf} $4 == ""
    DeleteRegValue HKCU "$0" "Lang.name"
  ${EndIf}
  DeleteRegKey /ifempty HKCU "$0"
FunctionEnd

; Every profile of the desktop program under the company key: the plain
; name and the ones carrying a version ("Velmora Marrowind 6.1"), walked
; from the last subkey down, so that one removed moves none still to come.
; The company key goes when nothing is left in it.
Function un.RemoveSettings
  StrLen $6 "${SETTINGS_PROFILE} "
  StrCpy $5 0
  ${Do}
    EnumRegKey $1 HKCU "${SETTINGS_COMPANY_KEY}" $5
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $5 $5 + 1
  ${Loop}
  ${DoWhile} $5 > 0
    IntOp $5 $5 - 1
    EnumRegKey $1 HKCU "${SETTINGS_COMPANY_KEY}" $5
    StrCpy $7 $1 $6
    ${If} $1 == "${SETTINGS_PROFILE}"
    ${OrIf} $7 == "${SETTINGS_PROFILE} "
      StrCpy $0 "${SETTINGS_COMPANY_KEY}\$1"
      Call un.RemoveProfileSettings
    ${EndIf}
  ${Loop}
  DeleteRegKey /ifempty HKCU "${SETTINGS_COMPANY_KEY}"
FunctionEnd

Section "Uninstall"
  !insertmacro PellucidRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's programs folder, which the installer may have made, when
  ; nothing else is in it.
  RMDir "$LOCALAPPDATA\Programs"

  Delete "${MENU_FOLDER}\Pellucid.lnk"
  Delete "${MENU_FOLDER}\Pellucid readme.lnk"
  Delete "${MENU_FOLDER}\Uninstall Pellucid.lnk"
  RMDir "${MENU_FOLDER}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  Call un.RemoveSettings
SectionEnd
