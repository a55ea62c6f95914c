; Per-user installer of the VYR3 Download Tool: no administrator rights, the
; program lives below the user's local application data.
; makensis -DNSIS_TARGET=<amd64-unicode|x86-unicode> -DSTAGE=<folder of the
; files> -DVERSION=<a.b.c> -DSHIPPED_KEYS=<ShippedKeys.nsh, the build's list
; of the shipped ini files' keys> -DOUTFILE=<setup.exe> VYR3DownloadTool.nsi
;
; Over an existing installation the user's settings stay: in both ini files
; every key the installed file has keeps its value, keys new in this version
; are added, and only [General] Version and [Update] PublicKey (the
; publisher's key) come from this installer.
;
; It speaks Simplified Chinese on a system whose display language is Chinese
; and English on every other one: NSIS picks the language from the user's
; display language (GetUserDefaultUILanguage) at start, also in silent mode,
; and asks no question. Its own texts come from NSIS's language files.
Unicode true
Target ${NSIS_TARGET}
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include "${SHIPPED_KEYS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VYR3DownloadTool"
; The product's names in the Start menu and in Apps & features, one per language.
!define PRODUCT_EN "VYR3 Download Tool"
!define PRODUCT_ZH "VYR3 点读笔下载工具"
!define UNINSTALL_EN "Uninstall VYR3 Download Tool"
!define UNINSTALL_ZH "卸载 VYR3 点读笔下载工具"

OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\VYR3DownloadTool"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_EN}"
VIAddVersionKey /LANG=1033 "CompanyName" "Tarrova"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Tarrova"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_EN} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\VYR3DownloadTool.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in any other language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString PRODUCT ${LANG_ENGLISH} "${PRODUCT_EN}"
LangString PRODUCT ${LANG_SIMPCHINESE} "${PRODUCT_ZH}"
LangString UNINSTALL_LINK ${LANG_ENGLISH} "${UNINSTALL_EN}"
LangString UNINSTALL_LINK ${LANG_SIMPCHINESE} "${UNINSTALL_ZH}"
Name "$(PRODUCT)"
BrandingText "$(PRODUCT) ${VERSION}"

; The installed files (FILES) and the two ini files (SETTINGS), each named
; once for installing and removing them. The uninstaller removes only these:
; the user's downloads in "temp" stay.
!macro FILES DO
  !insertmacro ${DO} VYR3DownloadTool.exe
  !insertmacro ${DO} Renewer.exe
  !insertmacro ${DO} ProtectPassword.exe
  !insertmacro ${DO} Plugin.dll
  !insertmacro ${DO} Foliofetch.dll
  !insertmacro ${DO} TQM5520BVYRLIB.dll
  !insertmacro ${DO} DeviceConnecter.dll
  !insertmacro ${DO} IssSCSIDll.dll
  !insertmacro ${DO} PluginConfig.xml
!macroend
!macro SETTINGS DO
  !insertmacro ${DO} VYR3DownloadTool
  !insertmacro ${DO} Foliofetch
!macroend
!macro INSTALL_FILE NAME
  File "${STAGE}/${NAME}"
!macroend
!macro REMOVE_FILE NAME
  Delete "$INSTDIR\${NAME}"
!macroend
!macro REMOVE_SETTINGS NAME
  Delete "$INSTDIR\${NAME}.ini"
!macroend

; A key the installed file lacks gets the shipped value; a key it has
; (even with an empty value) stays as the user set it.
!macro ADD_MISSING_KEY FILE SECTION KEY
  ClearErrors
  ReadINIStr $0 "$INSTDIR\${FILE}" "${SECTION}" "${KEY}"
  ${If} ${Errors}
    ReadINIStr $0 "$PLUGINSDIR\${FILE}" "${SECTION}" "${KEY}"
    WriteINIStr "$INSTDIR\${FILE}" "${SECTION}" "${KEY}" "$0"
  ${EndIf}
!macroend
!macro TAKE_SHIPPED_KEY FILE SECTION KEY
  ReadINIStr $0 "$PLUGINSDIR\${FILE}" "${SECTION}" "${KEY}"
  WriteINIStr "$INSTDIR\${FILE}" "${SECTION}" "${KEY}" "$0"
!macroend
; The shipped file where none is installed; otherwise the installed one,
; completed.
!macro INSTALL_SETTINGS NAME
  File "/oname=$PLUGINSDIR\${NAME}.ini" "${STAGE}/${NAME}.ini"
  ${If} ${FileExists} "$INSTDIR\${NAME}.ini"
    !insertmacro SHIPPED_KEYS_${NAME} ADD_MISSING_KEY
  ${Else}
    CopyFiles /SILENT "$PLUGINSDIR\${NAME}.ini" "$INSTDIR\${NAME}.ini"
  ${EndIf}
!macroend

; The Start-menu folder of either language: an earlier installation may
; have spoken the other one, and the uninstaller may run in another language
; than the installer did.
!macro REMOVE_MENU PRODUCT UNINSTALL
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${UNINSTALL}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
!macroend

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro FILES INSTALL_FILE
  InitPluginsDir
  !insertmacro SETTINGS INSTALL_SETTINGS
  !insertmacro TAKE_SHIPPED_KEY VYR3DownloadTool.ini "General" "Version"
  !insertmacro TAKE_SHIPPED_KEY VYR3DownloadTool.ini "Update" "PublicKey"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  !insertmacro REMOVE_MENU "${PRODUCT_EN}" "${UNINSTALL_EN}"
  !insertmacro REMOVE_MENU "${PRODUCT_ZH}" "${UNINSTALL_ZH}"
  CreateDirectory "$SMPROGRAMS\$(PRODUCT)"
  CreateShortcut "$SMPROGRAMS\$(PRODUCT)\$(PRODUCT).lnk" "$INSTDIR\VYR3DownloadTool.exe"
  CreateShortcut "$SMPROGRAMS\$(PRODUCT)\$(UNINSTALL_LINK).lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(PRODUCT)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VYR3DownloadTool.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tarrova"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro FILES REMOVE_FILE
  !insertmacro SETTINGS REMOVE_SETTINGS
  Delete "$INSTDIR\Uninstall.exe"
  !insertmacro REMOVE_MENU "${PRODUCT_EN}" "${UNINSTALL_EN}"
  !insertmacro REMOVE_MENU "${PRODUCT_ZH}" "${UNINSTALL_ZH}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only when empty: the folder stays while it holds the user's files.
  RMDir "$INSTDIR"
SectionEnd
