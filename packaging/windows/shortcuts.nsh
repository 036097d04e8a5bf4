; The Start-menu entries of the installed programs and, when its box is ticked (or /DESKTOP is
; given to a silent install), the desktop shortcut. Included where the template makes the
; Start-menu folder, after it has read the box and before it stores the choice for the
; uninstaller (remove-shortcuts.nsh takes the entries away again).
;   KAVU       the window (when the build has it)
;   kavu-cli   a Command Prompt in the user's own folder (where files can be written), with
;              bin\ on its PATH, showing kavu-cli --help
;   kavu-gen   the same, showing kavu-gen --help
; The desktop shortcut KAVU opens the window, or the kavu-cli prompt in a build without it.
${GetParameters} $R0
ClearErrors
${GetOptions} $R0 "/DESKTOP" $R1
${IfNot} ${Errors}
  StrCpy $INSTALL_DESKTOP 1
${EndIf}

; cmd.exe's arguments for a prompt that runs PROGRAM --help.
!define KavuPrompt `/k "cd /d %USERPROFILE%&& set PATH=$INSTDIR\bin;%PATH%&& `

!ifdef KAVU_WINDOW
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\KAVU.lnk" "$INSTDIR\bin\kavu.exe"
!endif
CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\kavu-cli.lnk" "$SYSDIR\cmd.exe" \
  `${KavuPrompt}kavu-cli --help"` "$INSTDIR\bin\kavu-cli.exe" 0
CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\kavu-gen.lnk" "$SYSDIR\cmd.exe" \
  `${KavuPrompt}kavu-gen --help"` "$INSTDIR\bin\kavu-gen.exe" 0
${If} $INSTALL_DESKTOP == 1
  !ifdef KAVU_WINDOW
    CreateShortCut "$DESKTOP\KAVU.lnk" "$INSTDIR\bin\kavu.exe"
  !else
    CreateShortCut "$DESKTOP\KAVU.lnk" "$SYSDIR\cmd.exe" \
      `${KavuPrompt}kavu-cli --help"` "$INSTDIR\bin\kavu-cli.exe" 0
  !endif
${EndIf}
