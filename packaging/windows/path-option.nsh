; The installer's /PATH=all and /PATH=user options: they add bin\ to PATH (for all users, or
; for the one who installs) as the options page does, so that a silent install (/S) can do it
; too. Included at the end of the installer's main section, after the page's choice is read;
; the registry entries written here tell the uninstaller which PATH to clean.
${GetParameters} $R0
ClearErrors
${GetOptions} $R0 "/PATH=" $R1
${If} $R1 == "all"
  StrCpy $ADD_TO_PATH_ALL_USERS 1
  StrCpy $ADD_TO_PATH_CURRENT_USER 0
${ElseIf} $R1 == "user"
  StrCpy $ADD_TO_PATH_ALL_USERS 0
  StrCpy $ADD_TO_PATH_CURRENT_USER 1
${EndIf}
${If} $R1 == "all"
${OrIf} $R1 == "user"
  StrCpy $DO_NOT_ADD_TO_PATH 0
  Push "DoNotAddToPath"
  Push "$DO_NOT_ADD_TO_PATH"
  Call ConditionalAddToRegistry
  Push "AddToPathAllUsers"
  Push "$ADD_TO_PATH_ALL_USERS"
  Call ConditionalAddToRegistry
  Push "AddToPathCurrentUser"
  Push "$ADD_TO_PATH_CURRENT_USER"
  Call ConditionalAddToRegistry
${EndIf}
