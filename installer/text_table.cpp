#include "installer/text_table.h"

#include <iterator>

#include "datatree/section.h"

namespace installer {

namespace {

struct DefaultTextRow {
  unsigned id;
  const char* text;
};

// The text key table and the installer's default texts (generated from the text list; keep the
// order).

constexpr TextKey kTextKeys[] = {
    {"WelcomeTitle", 1039},
    {"WelcomeQuestion", 1010},
    {"FarewellTitle", 1040},
    {"FarewellText", 1002},
    {"UninstallTitle", 1043},
    {"UninstallQuestion", 1011},
    {"UninstallEndTitle", 1044},
    {"UninstallEndText", 1013},
    {"InstallFailure", 1004},
    {"UninstallFailure", 1012},
    {"Warning", 1041},
    {"TermWarn", 1001},
    {"CfgNotFound", 1003},
    {"NoSpace", 1005},
    {"VerNotSupported", 1006},
    {"CantSaveUninst", 1007},
    {"Failed", 1008},
    {"CantCopySelf", 1009},
    {"LaunchError", 1014},
    {"RestartQuery", 1015},
    {"RestartFail", 1016},
    {"CreateDirError", 1017},
    {"InternalError", 1018},
    {"RightsError", 1019},
    {"LoadUninstallInfoError", 1020},
    {"InstallElementQuery", 1021},
    {"CopyFileError", 1022},
    {"RegisterError", 1023},
    {"UninstElementQuery", 1024},
    {"UnregisterError", 1025},
    {"DeleteFileError", 1026},
    {"CGPresentQuery", 1027},
    {"AlreadyHere", 1028},
    {"ExternalLaunchError", 1029},
    {"RestartRequested", 1030},
    {"AlreadyRun", 1031},
    {"NotLocalPath", 1032},
    {"UserCanceled", 1033},
    {"CantOpenFile", 1034},
    {"NoBaseLocation", 1035},
    {"AlreadyHereOlder", 1036},
    {"AlreadyHereNewer", 1037},
    {"NoBasePath", 1038},
    {"Yes", 6},
    {"No", 7},
    {"YesToAll", 11007},
    {"NoToAll", 11008},
    {"InstallerCaption", 101},
    {"PrepareInstall", 1045},
    {"InstallFiles", 1046},
    {"RegisterComponents", 1047},
    {"AllDone", 1048},
    {"FinishInstall", 1049},
    {"UninstallFiles", 1050},
    {"PleaseWait", 11000},
    {"SelectPathHint", 11020},
    {"Select", 11014},
    {"OK", 1},
    {"UseDefault", 1100},
    {"AlternativeStartUpTitle", 1051},
    {"AlternativeStartUpRun", 1052},
    {"AlternativeStartUpInstall", 1053},
    {"AlternativeStartUpExit", 1054},
    {"AlternativeStartUpLabel", 1055},
    {"FailIfNewerPresent", 1056},
    {"InstallElementQueryOlder", 1057},
    {"IEVerNotSupported", 1058},
    {"COMDepResolutionOptional", 1059},
    {"COMDepOptional", 1060},
    {"COMDepResolutionFail", 1061},
    {"COMDepFail", 1062},
    {"COMDepVerUnknown", 1063},
};

constexpr DefaultTextRow kDefaultTexts[] = {
    {1001, "The installation is not complete! Are you sure you want to terminate? This may cause loss of data!"},
    {1002, "Installation finished successfuly!"},
    {1003, "Error loading the configuration file of the installation."},
    {1004, "The installation has not finished successfuly!"},
    {1005, "There is not enough free space on the local hard disk. Do you wish to continue? "},
    {1006, "The setup package configuration states that it is not compatible with your operating system version. Please check the product documentation for more information."},
    {1007, "Error saving uninstall information."},
    {1008, "Installation failed somewhere in the process. You can check the installation log file for more details."},
    {1009, "The installation program can't copy itself on the disk."},
    {1010, "This program will install the contained application on your computer. Do you want to continue? Please close all active applications before you proceed."},
    {1011, "This command will completely uninstall the specified application from your computer. Do you want to continue?"},
    {1012, "Uninstallation process failed!"},
    {1013, "Uninstallation completed successfuly."},
    {1014, "Launch error."},
    {1015, "Setup needes to restart your machine in order to complete. Click Yes to restart now or No to restart later manually. Please note that this action may be vital for the application."},
    {1016, "Setup was unable to restart the system. Please do it manually."},
    {1017, "Error creating directory %s. Check if you have write access to that location."},
    {1018, "Fatal internal error occured."},
    {1019, "Your accound doesn't have the nessesary rights to write to the registry. Log on as another user or preferably as administrator and try again."},
    {1020, "Error loading uninstall information file."},
    {1021, "The file/directory %s is currently installed on your system but setup can't find if it is older or newer than the instance coming with this distribution. It is recommended to install that instance. Press 'Yes' to overwrite the curent instance or 'No' to keep it."},
    {1022, "Error copying file %s."},
    {1023, "Error registering file: "},
    {1024, "Setup suspects that the file %s is not used by any application and can be unisnatlled but is not absolutely sure. Do you want to uninstall it?"},
    {1025, "Error unregistering file: "},
    {1026, "Error deleting file: "},
    {1027, "Setup has determined that there already is configured Code Generator for %s. Press 'Yes' to overwrite configuration with the  settings of the new Content Generator or 'No' to keep the old ones."},
    {1028, "This module already has been installed on this machine. If you proceed the setup will overwrite it with version checking. However you will be asked for permission to replace the existing files. Click Yes to overwrite the currently installed files or No to exit. "},
    {1029, "Error launching external setup program %s. Please try to start it manually after setup completes."},
    {1030, "Previous install/uninstall of this application needs to restart the machine in order to complete. Please re-run setup after restarting."},
    {1031, "Another copy of this installer is running on your system. Please close it or restart your computer to ensure all previous install processes have finished."},
    {1032, "Incorrect or not local path. Please specify a directory on a local machine or mapped network drive. Note also that for your safety root directories of your local drives are forbidden (such as C:\\). "},
    {1033, "Setup cancelled by the user."},
    {1034, "Cannot open file: %s"},
    {1035, "No BasicAppLocation specified in the setup file."},
    {1036, "An older version of this package already exist on this machine. If you want to uninstall it before installing the new one click NO to exit this setup or click YES (recommended) to continue and overwrite it."},
    {1037, "A NEWER version of this module is ALREADY INSTALLED on this machine. It is not recommended to overwrite it. Click Yes to overwrite the currently installed files or No to exit. "},
    {1038, "BasicAppLocation is not defined correctly."},
    {1039, "Install - Quorvane Zepsetup"},
    {1040, "Congratulations!"},
    {1041, "Warning"},
    {1043, "Uninstall - Quorvane Zepsetup"},
    {1044, "Information"},
    {1045, "Preparing to install files"},
    {1046, "Installing files"},
    {1047, "Registering components"},
    {1048, "All is done!"},
    {1049, "Finishing install process"},
    {1050, "Uninstalling files"},
    {1051, "Install or run the application from its current location."},
    {1052, "&Run the application"},
    {1053, "&Install the application."},
    {1054, "&Exit (do nothing)"},
    {1055, " "},
    {1056, "A newer version of this package is already installed. It is not safe to replace it. If you realy want to replace it with an older version uninstall it first."},
    {1057, "The file/directory %s is currently installed on your system and is older (according to its last modification time) than the file which this setup is about to install. Press 'Yes' to overwrite the older file or 'No' to keep it. In most cases you should answer yes unless the vendor has informed you explicitly to do otherwise."},
    {1058, "The setup package indicates that it requires higher version of Microsoft Internet Explorer installed. Please check the product documentation for more details."},
    {1059, "A required COM component is not found or is older than needed. Click YES to continue on risk, click NO to exit, click CANCEL to exit now and attempt the specified problem resolution. Problem component is:"},
    {1060, "A required COM component is not found or is older than needed. Click YES to continue on risk, click NO to exit. Problem component is:"},
    {1061, "A required COM component is not found or is older than needed. The setup will exit. Do you want to try the problem resolution specified by the vendor?  Problem component is:"},
    {1062, "A required COM component is not found or is older than needed. The setup will exit now. See the product documentation or contact teh vendor for more information. Problem component is:"},
    {1063, "A required COM component is found but its version cannot be determined properly. Do you want to continue anyway?. Problem component is:"},
    {1042, "Error"},
};

}  // namespace

const TextKey* TextKeys() { return kTextKeys; }
std::size_t TextKeyCount() { return std::size(kTextKeys); }

const char* DefaultText(unsigned id) {
  for (const DefaultTextRow& row : kDefaultTexts)
    if (row.id == id) return row.text;
  return nullptr;
}

std::size_t CountMarkers(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", at + 2))
    ++count;
  return count;
}

std::string SubstituteMarkers(std::string_view text, std::size_t maxMarkers,
                              std::initializer_list<std::string_view> arguments) {
  std::string out;
  auto next = arguments.begin();
  std::size_t filled = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && filled < maxMarkers &&
        next != arguments.end()) {
      out += *next++;
      ++filled;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

TextTable::TextTable() = default;

TextTable& TextTable::Instance() {
  static TextTable table;
  return table;
}

const TextTable::Entry* TextTable::Lookup(unsigned id) const {
  for (const Entry* entry : buckets_[id % kBuckets])
    if (entry->id == id) return entry;
  return nullptr;
}

const TextTable::Entry* TextTable::Append(unsigned id, std::string text) {
  storage_.push_back({id, std::move(text)});
  buckets_[id % kBuckets].push_back(&storage_.back());
  return &storage_.back();
}

bool TextTable::LoadOverrides(datatree::Section* texts) {
  if (!texts || texts->IsNull()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const TextKey& row : kTextKeys) {
    datatree::ValueList* list = texts->ValueListByName(row.key);
    if (!list || list->IsNull()) continue;
    const char* text = list->GetString();
    if (!text || !text[0]) continue;
    Append(row.id, text);
  }
  return true;
}

const char* TextTable::GetText(unsigned id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const Entry* entry = Lookup(id)) return entry->text.c_str();
  const char* text = DefaultText(id);
  if (!text) return nullptr;
  return Append(id, text)->text.c_str();
}

label_document::AnsiString TextTable::GetTextCopy(unsigned id) {
  const char* text = GetText(id);
  label_document::AnsiString copy(text);
  if (!text) copy.SetState(label_document::AnsiString::kMissingResource);
  return copy;
}

bool TextTable::HasText(unsigned id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Lookup(id) != nullptr;
}

std::string TextTable::Format(unsigned id, std::initializer_list<std::string_view> arguments) {
  const char* text = GetText(id);
  if (!text) return {};
  const char* original = DefaultText(id);
  return SubstituteMarkers(text, original ? CountMarkers(original) : 0, arguments);
}

void TextTable::ClearForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& bucket : buckets_) bucket.clear();
  storage_.clear();
}

}  // namespace installer
