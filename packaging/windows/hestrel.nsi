; The Windows installer: the program with Qt beside it, shortcuts in the Start menu and on the
; desktop, "打开方式" for .txt files (without taking their default program) and an uninstaller
; that takes away what it put. For the current user or for all users; silent with /S (and
; /AllUsers or /CurrentUser).
;
; makensis -DVERSION=1.0.0 -DSTAGE=<installed files> -DOUTFILE=<setup.exe> hestrel.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Hestrel"
!define PRODUCT_CHINESE "Hestrel 采暖热负荷计算"
!define PROGID "Hestrel.Report"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hestrel"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Hestrel"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${PRODUCT_CHINESE}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT_CHINESE} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Hestrel developers"

!define MUI_ICON "${STAGE}/hestrel.ico"
!define MUI_UNICON "${STAGE}/hestrel.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\hestrel.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licenses/LICENSES.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Var GivenFolder

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Hestrel 需要 64 位的 Windows。"
    Abort
  ${EndIf}
  ; A folder given with /D wins over the install mode's own.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Hestrel"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Offered under "打开方式" for .txt, never made their default.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Hestrel 计算书"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\hestrel.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\hestrel.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\hestrel.exe" "FriendlyAppName" "${PRODUCT_CHINESE}"
  WriteRegStr SHCTX "Software\Classes\Applications\hestrel.exe\SupportedTypes" ".txt" ""
  WriteRegStr SHCTX "Software\Classes\Applications\hestrel.exe\shell\open\command" "" '"$INSTDIR\hestrel.exe" "%1"'

  CreateDirectory "$SMPROGRAMS\Hestrel"
  CreateShortcut "$SMPROGRAMS\Hestrel\Hestrel 采暖热负荷计算.lnk" "$INSTDIR\hestrel.exe"
  CreateShortcut "$SMPROGRAMS\Hestrel\卸载 Hestrel.lnk" "$INSTDIR\uninstall.exe"
  CreateShortcut "$DESKTOP\Hestrel 采暖热负荷计算.lnk" "$INSTDIR\hestrel.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_CHINESE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Hestrel developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hestrel.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$DESKTOP\Hestrel 采暖热负荷计算.lnk"
  RMDir /r "$SMPROGRAMS\Hestrel"
  DeleteRegValue SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\hestrel.exe"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; Only what the installer put there: the user's reports never lie in the program's folder.
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
