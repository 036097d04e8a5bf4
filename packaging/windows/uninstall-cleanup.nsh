; What the uninstaller takes away besides the template's files and keys: the desktop shortcut
; (when the install made one), and, once the template is done, the registry key of the vendor
; when the uninstall left it empty and the user's PATH value when removing bin\ left it empty
; (an install with /PATH=user creates that value where there was none).
!macro KavuRemoveDesktopShortcut
  ${If} $INSTALL_DESKTOP == 1
    Delete "$DESKTOP\KAVU.lnk"
  ${EndIf}
!macroend

Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\${KAVU_VENDOR}"
  ReadRegStr $0 HKCU "Environment" "PATH"
  ${If} $0 == ""
    DeleteRegValue HKCU "Environment" "PATH"
  ${EndIf}
FunctionEnd
