/*
 * Holds compile-time constants only, so that code writing a name and code looking it up later
 * share one spelling. The quoted texts are the stored format: changing one means that files and
 * registry records written earlier no longer match, while renaming a constant is harmless to them.
 * Nested namespaces separate the contexts, and some texts occur in more than one of them as
 * independent constants, so an edit to one does not carry over to its twin. Compare the
 * characters, never the pointers, as equal texts need not share an address.
 */
#pragma once
// Every section and key name of the installer's files and registry records, in one place: the
// package configuration, the uninstall information, PostSetup.cfg, the element sections and
// the registry keys the installer keeps. Names inside files compare without case.
namespace installer::config {

// Default file names.
inline constexpr const char* kDefaultConfigFile = "Setup.cfg";
// A bare file name without a directory; the caller has to supply the folder, or the current
// directory decides which file is meant.
inline constexpr const char* kPostSetupFile = "PostSetup.cfg";
// Has no separator in front, so a prefix runs straight into it: "App_" gives "App_Install.log".
inline constexpr const char* kInstallLogSuffix = "Install.log";
// Without regard to case this also ends in "install.log", so a caseless suffix test for the
// install log would match uninstall logs as well.
inline constexpr const char* kUninstallLogSuffix = "Uninstall.log";

// Configuration: section MAIN.
inline constexpr const char* kMain = "MAIN";
// The type noted behind a key is the only record of it. Each constant is a plain string pointer,
// so the compiler cannot catch a key read as the wrong type.
inline constexpr const char* kSelfSignature = "SelfSignature";                // string
inline constexpr const char* kPackageVersion = "PackageVersion";              // int
inline constexpr const char* kRunOnce = "RunOnce";                            // int
inline constexpr const char* kSuppressInitialQuestion = "SuppressInitialQuestion";  // int
inline constexpr const char* kFailIfNewerPresent = "FailIfNewerPresent";      // int
inline constexpr const char* kSilentReplace = "SilentReplace";                // int
inline constexpr const char* kFixZoneInfo = "FixZoneInfo";                    // int
inline constexpr const char* kLogFilenamePrefix = "LogFilenamePrefix";        // string
inline constexpr const char* kSuppressFarewellMessage = "SuppressFarewellMessage";  // int
inline constexpr const char* kTotalSize = "TotalSize";                        // uint
inline constexpr const char* kBasicAppLocation = "BasicAppLocation";          // string
inline constexpr const char* kAlternativeStartup = "AlternativeStartup";      // string
// Program and arguments sit under separate keys, so a program path with blanks can be taken whole
// instead of being split off a command line. LaunchURL and ExternalSetup are paired with their
// parameters in the same way.
inline constexpr const char* kAlternativeStartupParameters = "AlternativeStartupParameters";
inline constexpr const char* kLaunchURL = "LaunchURL";                        // string
inline constexpr const char* kLaunchURLParameters = "LaunchURLParameters";    // string
inline constexpr const char* kLaunchURLWorkPath = "LaunchURLWorkPath";        // string
inline constexpr const char* kExternalSetup = "ExternalSetup";                // string
inline constexpr const char* kExternalSetupParameters = "ExternalSetupParameters";
// From here to COMDEPENDENCIES the names are sections inside MAIN, to be opened before their own
// keys can be read, not values.
inline constexpr const char* kTexts = "TEXTS";                                // section
inline constexpr const char* kReadmeDialogs = "READMEDIALOGS";                // section
inline constexpr const char* kOsVer = "OSVER";                                // section
inline constexpr const char* kIeVer = "IEVER";                                // section
inline constexpr const char* kComDependencies = "COMDEPENDENCIES";            // section

// A READMEDIALOGS child.
inline constexpr const char* kWhen = "When";                                  // int 0 before, 1 after
inline constexpr const char* kCaption = "Caption";
inline constexpr const char* kOKButtonLabel = "OKButtonLabel";
inline constexpr const char* kCancelButtonLabel = "CancelButtonLabel";
inline constexpr const char* kNoCancel = "NoCancel";
inline constexpr const char* kShowFile = "ShowFile";

// OSVER and IEVER.
inline constexpr const char* kAllowOnRisk = "AllowOnRisk";
inline constexpr const char* kOsConsumer = "Consumer";
inline constexpr const char* kOsNT = "NT";
inline constexpr const char* kOsAny = "Any";
inline constexpr const char* kRequiredVersionMajor = "RequiredVersionMajor";
inline constexpr const char* kRequiredVersionMinor = "RequiredVersionMinor";
inline constexpr const char* kRequiredBuild = "RequiredBuild";
inline constexpr const char* kRequiredServicePack = "RequiredServicePack";

// A COMDEPENDENCIES child.
inline constexpr const char* kClassGUID = "ClassGUID";
inline constexpr const char* kServerType = "ServerType";
// A value for ServerType, not a key. It has the same text as registry::kInprocServer32, so it can
// name the subkey below a CLSID directly.
inline constexpr const char* kDefaultServerType = "InprocServer32";
inline constexpr const char* kVersion = "Version";
inline constexpr const char* kResolve = "RESOLVE";
inline constexpr const char* kLaunch = "Launch";
inline constexpr const char* kParameters = "Parameters";
inline constexpr const char* kWorkPath = "WorkPath";
// The percent signs belong to the token. It looks like an environment variable reference, so
// expanding environment variables first would replace it wherever a variable named INSTALL is set.
inline constexpr const char* kInstallerDirMacro = "%INSTALL%";

// Configuration: section UNINSTALL.
inline constexpr const char* kUninstall = "UNINSTALL";
inline constexpr const char* kInfoFilename = "InfoFilename";
inline constexpr const char* kDisplayName = "DisplayName";
inline constexpr const char* kRegSubkeyName = "RegSubkeyName";

// Configuration: section PATHS.
inline constexpr const char* kPaths = "PATHS";
// Differs from element::kDestinationDir only in case, as SOURCE does from element::kSourceDir.
// Since names compare without case, the place of the lookup tells them apart, not the spelling.
inline constexpr const char* kDestination = "DESTINATION";
inline constexpr const char* kSource = "SOURCE";
inline constexpr const char* kAskDestination = "ASKDESTINATION";
inline constexpr const char* kLabel = "Label";
inline constexpr const char* kLeaveOnUninstall = "LEAVEONUNINSTALL";
inline constexpr const char* kSaved = "SAVED";

// Configuration: sections FILES and LINKS.
inline constexpr const char* kFiles = "FILES";
inline constexpr const char* kLinks = "LINKS";
inline constexpr const char* kLinkName = "Name";
inline constexpr const char* kLink = "Link";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kIconFile = "IconFile";
inline constexpr const char* kIconIndex = "IconIndex";
inline constexpr const char* kInternetLink = "InternetLink";
inline constexpr const char* kLinkLocation = "location";

// Uninstall information.
inline constexpr const char* kDirectories = "DIRECTORIES";
inline constexpr const char* kUninstaller = "UNINSTALLER";
inline constexpr const char* kLogFilepath = "LogFilepath";
// These two are numbers to store, not names. Neither is 0, so a value that defaults to 0 when
// absent is not mistaken for either.
inline constexpr int kLinkOnDesktop = 2;
inline constexpr int kLinkElsewhere = 1;

// PostSetup.cfg.
inline constexpr const char* kOverWriteMode = "OverWriteMode";

// Keys of the element sections (FILES, uninstall information, postponed setup).
namespace element {
inline constexpr const char* kSourceDir = "source";
inline constexpr const char* kDestinationDir = "destination";
inline constexpr const char* kZEPRoot = "ZEPRoot";
inline constexpr const char* kRemoveOld = "RemoveOld";
inline constexpr const char* kCOMRegister = "COMRegister";
// Same identifier and text as the constant in the enclosing namespace, as with kUninstall below.
// Inside element the inner one hides the outer; with using-directives for both namespaces the bare
// name is ambiguous and has to be qualified.
inline constexpr const char* kClassGUID = "ClassGUID";
inline constexpr const char* kUseFileTime = "UseFileTime";
inline constexpr const char* kUseFileVersion = "UseFileVersion";
inline constexpr const char* kCommonShared = "CommonShared";
inline constexpr const char* kDONTUninstall = "DONTUninstall";
inline constexpr const char* kSetZoneId = "SetZoneId";
inline constexpr const char* kShortFilepath = "ShortFilepath";
inline constexpr const char* kCiFlag = "ciFlag";
inline constexpr const char* kCurrentInstancePath = "CurrentInstancePath";
inline constexpr const char* kLocation = "location";
inline constexpr const char* kCOMUnregister = "COMUnregister";
inline constexpr const char* kLogEachFile = "LogEachFile";
inline constexpr const char* kItemList = "ITEMLIST";
inline constexpr const char* kItemFile = "File";
inline constexpr const char* kItemDir = "Dir";
// Content generators.
inline constexpr const char* kInternalModuleName = "InternalModuleName";
inline constexpr const char* kApplication = "APPLICATION";
inline constexpr const char* kExecutionMap = "ExecutionMap";
inline constexpr const char* kInternalExecutionMap = "InternalExecutionMap";
inline constexpr const char* kObsolete = "Obsolete";
inline constexpr const char* kUninstallSign = "UninstallSign";
// Registry elements.
inline constexpr const char* kInstall = "INSTALL";
inline constexpr const char* kUninstall = "UNINSTALL";
inline constexpr const char* kInstalled = "INSTALLED";
inline constexpr const char* kInstallAction = "InstallAction";
inline constexpr const char* kMapPaths = "MapPaths";
}  // namespace element

// Registry actions of the registry elements (compared without case).
namespace action {
// Letter case in these texts has no effect on a match, unlike in the class names further down.
inline constexpr const char* kCreateOnInstall = "CreateOnInstall";
inline constexpr const char* kRemoveOnInstall = "RemoveOnInstall";
inline constexpr const char* kInstallAndUninstall = "InstallAndUninstall";
inline constexpr const char* kCreateOnUninstall = "CreateOnUninstall";
inline constexpr const char* kRemoveOnUninstall = "RemoveOnUninstall";
}  // namespace action

// Content-generator files of the ZEP family.
inline constexpr const char* kSiteFile = "zep.site";
inline constexpr const char* kApplicationFile = "zep.application";
inline constexpr const char* kContentGenerators = "CONTENTGENERATORS";
inline constexpr const char* kLibraries = "LIBRARIES";
inline constexpr const char* kApplicationSection = "APPLICATION";

// Element class names (compared exactly).
namespace classname {
// The whole text counts, prefix and case included: "ZEPInstBase.installtarget" does not match.
inline constexpr const char* kInstallTarget = "ZEPInstBase.InstallTarget";
inline constexpr const char* kUninstallTarget = "ZEPInstBase.UninstallTarget";
inline constexpr const char* kInstallSubdir = "ZEPInstBase.InstallSubdir";
inline constexpr const char* kUninstallSubdir = "ZEPInstBase.UninstallSubdir";
inline constexpr const char* kInstallCG = "ZEPInstBase.InstallCG";
inline constexpr const char* kUninstallCG = "ZEPInstBase.UninstallCG";
inline constexpr const char* kInstallRegistry = "ZEPInstBase.InstallRegistry";
inline constexpr const char* kUninstallRegistry = "ZEPInstBase.UninstallRegistry";
// Has no uninstall counterpart here, so an uninstall name cannot be derived from every install
// name by swapping the word.
inline constexpr const char* kInstallConfig = "ZEPInstBase.InstallConfig";
}  // namespace classname

// Registry records (subkeys of HKEY_LOCAL_MACHINE unless said otherwise).
namespace registry {
// The doubled backslashes are single ones in the path, which starts below the root key and ends
// without a separator. On 64-bit Windows a 32-bit process is redirected to a separate copy of the
// machine-wide Software branch, so writer and reader must use the same registry view.
inline constexpr const char* kSelfSignatures = "Software\\Quorvane\\ZEP\\SelfSignatures";
inline constexpr const char* kCGUninstall = "Software\\Quorvane\\ZEP\\CGUninstall";
// Windows builds its list of installed programs from the subkeys here. A product's own key needs a
// backslash and its RegSubkeyName appended.
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// By Windows convention each value is named by a file's full path and counts its users: two
// packages sharing a DLL give 2, and the file may go only when the count reaches 0.
inline constexpr const char* kSharedDLLs = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// HKEY_CURRENT_USER.
inline constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// Values of the Uninstall\<RegSubkeyName> key.
inline constexpr const char* kDisplayName = "DisplayName";
// Windows itself reads this value and DisplayName, so their spelling is fixed from outside.
inline constexpr const char* kUninstallString = "UninstallString";
inline constexpr const char* kBasicAppLocation = "BasicAppLocation";
// Switches written into the command lines the records hold.
inline constexpr const char* kUninstallSwitch = " /u ";
// The blanks on both sides let a switch be joined between program and argument, as in "setup.exe"
// + " /p " + "file". An argument already split from a command line has no blanks and does not
// equal this text.
inline constexpr const char* kPostponedSwitch = " /p ";
// HKEY_CLASSES_ROOT: CLSID\{...}\InprocServer32.
inline constexpr const char* kClsid = "CLSID";
inline constexpr const char* kInprocServer32 = "InprocServer32";
}  // namespace registry

}  // namespace installer::config
