// The add-in's persistent options: one table of integer and one of string settings, each
// row a registry value name and its compiled-in default, in the order they are read and
// written. The defaults of settings that name Windows programs or folders are their Linux
// counterparts.
//
// ORVIX_INT_SETTING(name, default) and ORVIX_STRING_SETTING(name, default) are expanded by
// the includer. A remembered list separates its entries with BEL ("\a").
//
// NOLINTBEGIN
#define ORVIX_INT_SETTINGS(X)                                                                      \
    X(OrvixUseStatusBar, 1)                                                                        \
    X(OrvixUseOutputWindow, 1)                                                                     \
    X(OrvixUseLogFile, 1)                                                                          \
    X(OrvixSoftWarnings, 0)                                                                        \
    X(OrvixWarningCvsBaseFile, 1)                                                                  \
    X(OrvixWarningCvsBackupFile, 1)                                                                \
    X(OrvixWarningResFilesReadOnly, 0)                                                             \
    X(OrvixWizardDiffWarningLimit, 10)                                                             \
    X(OrvixUseDialUp, 0)                                                                           \
    X(OrvixSaveB4RunCVS, 1)                                                                        \
    X(OrvixSaveB4RunWinCvs, 1)                                                                     \
    X(OrvixReuseWinCvs, 1)                                                                         \
    X(OrvixReuseWinCvs4Groups, 1)                                                                  \
    X(OrvixFileGroupsDelimiter, 0)                                                                 \
    X(WinCvsCloseOnExit, 1)                                                                        \
    X(WinCvsRunStyle, 0)                                                                           \
    X(CVSCvsUseEnvHome, 1)                                                                         \
    X(CVSUseCvsguiProtocol, 0)                                                                     \
    X(CVSShowTTY, 0)                                                                               \
    X(CVSCheckoutReadOnly, 0)                                                                      \
    X(CVSMessages, 0)                                                                              \
    X(CVSTCP_IP, 1)                                                                                \
    X(CVSCompressionLevel, 8)                                                                      \
    X(CVSExternalDiff, 0)                                                                          \
    X(CVSCommitDlgWordWrap, 0)                                                                     \
    X(CVSCommitDlgCheckValidEdits, 0)                                                              \
    X(WizardDlgScope, 0)                                                                           \
    X(WizardDlgInteractive, 0)                                                                     \
    X(WizardDlgDontClose, 0)                                                                       \
    X(WTSDKDisableTabs, 0)                                                                         \
    X(WTSDKDisableMenus, 0)                                                                        \
    X(WTSDKPrefixType, 1)                                                                          \
    X(WTSDKIconsType, 1)                                                                           \
    X(WTSDKUseColors, 1)                                                                           \
    X(WTSDKModifiedColor, 255)                                                                     \
    X(WTSDKShowCvsFilesIcon, 1)                                                                    \
    X(WTSDKBrightIcons, 0)                                                                         \
    X(WTSDKQuickInfoOnClick, 1)                                                                    \
    X(CommandsSkipDiff, 0)                                                                         \
    X(DiffUnifiedDiff, 0)                                                                          \
    X(DiffIgnoreCase, 0)                                                                           \
    X(DiffIgnoreWhitespace, 0)                                                                     \
    X(DiffKeywordSubstitution, 0)                                                                  \
    X(OrvixCommitChecks, 1)                                                                        \
    X(OrvixEditWatchedFiles, 1)

// Rows are joined by trailing backslashes, so a // comment inside the table would swallow the rows
// after it, and the last row has no backslash. A name that starts with MRU makes the store merge
// the row's entries with the stored ones on a save; other rows are replaced whole. Lookup ignores
// case, so two names differing only in case would read one stored value, and a value stored with
// another type leaves the default in place. "\a" ends after its letter:
// "1.1.1\aHEAD\abranch-release-1-0" is the three entries "1.1.1", "HEAD" and "branch-release-1-0",
// and "\a24 Mar" is BEL followed by "24 Mar".
#define ORVIX_STRING_SETTINGS(X)                                                                    \
    X(WinCvsPath, "tkcvs -log")                                                                    \
    X(MRUWinCvsPath, "tkcvs -log\atkcvs")                                                          \
    X(WinCvsWorkingDir, "")                                                                        \
    X(WinCvsSignature, "tkcvs")                                                                    \
    X(MRUWinCvsSignature, "tkcvs\a - ")                                                            \
    X(CVSCvsHome, "")                                                                              \
    X(MRUCVSCvsHome, "")                                                                           \
    X(CVSCvsCommandLine, "cvs")                                                                    \
    X(MRUCVSCvsCommandLine, "cvs\a/usr/bin/cvs")                                                   \
    X(CVSOtherOptions, "")                                                                         \
    X(CVSExternalDiffPath, "tkdiff")                                                               \
    X(MRUCVSExternalDiffPath, "tkdiff")                                                            \
    X(CVSEditorPath, "xterm -e editor")                                                            \
    X(MRUCVSEditorPath, "xterm -e editor")                                                         \
    X(MRUPreviousMessage, "no message")                                                            \
    X(MRUTagName, "1.1.1\aHEAD\abranch-release-1-0")                                               \
    X(MRUTagDate, "1998-3\a1998-3-24\a1998-3-24 20:55\a24 Mar\a24 Mar 1998")                       \
    X(WizardDlgStrScope, "")                                                                       \
    X(WizardDlgCommand, "cvs")                                                                     \
    X(MRUWizardDlgCommand, "cvs")                                                                  \
    X(WTSDKCmdString, "Default")                                                                   \
    X(MRUDiffDiffOptions, "")                                                                      \
    X(MRUCheckoutCvsRoot, "")
// NOLINTEND
