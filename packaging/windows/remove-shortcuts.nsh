; Takes away the Start-menu entries that shortcuts.nsh makes, from the folder $MUI_TEMP of the
; Start menu (the template includes it for the folder it finds and for the one it stored).
Delete "$SMPROGRAMS\$MUI_TEMP\KAVU.lnk"
Delete "$SMPROGRAMS\$MUI_TEMP\kavu-cli.lnk"
Delete "$SMPROGRAMS\$MUI_TEMP\kavu-gen.lnk"
