; What the uninstaller takes away besides the template's files and keys: the desktop shortcut
; (when the install made one), and, once the template is done, the registry key of the vendor
; when the uninstall left it empty, the user's PATH value when removing bin\ left it empty (an
; install with /PATH=user creates that value where there was none), and the folder in %TEMP%
; that the uninstaller runs from.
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
  ; The uninstaller runs from a copy of itself in a folder of %TEMP%, which it cannot delete
  ; while it runs: a hidden Command Prompt deletes the copy and its folder (rd: only when it is
  ; empty) once the copy has ended, trying after one second, then after three and ten more.
  ; Run in place (_?=, as the installer runs the uninstaller of an earlier install) it leaves
  ; itself alone.
  ${If} $EXEDIR != $INSTDIR
    SetOutPath "$TEMP"
    !define KavuDeleteCopy `del "$EXEPATH" 2>nul & rd "$EXEDIR" 2>nul`
    !define KavuAfter `if exist "$EXEDIR" ping 127.0.0.1 >nul -n`
    ExecShell "open" "$SYSDIR\cmd.exe" \
      `/c ping 127.0.0.1 >nul -n 2 & ${KavuDeleteCopy} & ${KavuAfter} 4 & ${KavuDeleteCopy} & ${KavuAfter} 11 & ${KavuDeleteCopy}` \
      SW_HIDE
  ${EndIf}
FunctionEnd
