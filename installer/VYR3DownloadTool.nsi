; Per-user installer of the VYR3 Download Tool: no administrator rights, the
; program lives below the user's local application data.
; makensis -DNSIS_TARGET=<amd64-unicode|x86-unicode> -DSTAGE=<folder of the
; files> -DVERSION=<a.b.c> -DOUTFILE=<setup.exe> VYR3DownloadTool.nsi
Unicode true
Target ${NSIS_TARGET}
SetCompressor /SOLID lzma

!define PRODUCT "VYR3 Download Tool"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VYR3DownloadTool"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\VYR3DownloadTool"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "Tarrova"
VIAddVersionKey "LegalCopyright" "Tarrova"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The installed files, named once for installing and removing them. The
; uninstaller removes only these: the user's downloads in "temp" stay.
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
  !insertmacro ${DO} VYR3DownloadTool.ini
  !insertmacro ${DO} Foliofetch.ini
!macroend
!macro INSTALL_FILE NAME
  File "${STAGE}/${NAME}"
!macroend
!macro REMOVE_FILE NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro FILES INSTALL_FILE
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\VYR3DownloadTool.exe"
  CreateShortcut "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro FILES REMOVE_FILE
  Delete "$INSTDIR\Uninstall.exe"
  Delete "${MENU_FOLDER}\${PRODUCT}.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only when empty: the folder stays while it holds the user's files.
  RMDir "$INSTDIR"
SectionEnd
