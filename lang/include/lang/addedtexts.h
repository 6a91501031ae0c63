#pragma once

#include <QString>

namespace vv {

class TextTable;

// For the main window only, until its call sites say tr() themselves: its
// captions and messages beside the text table, by the names they had when
// they were entries of it. Each gives the window's translation text
// (context "vv::TMyForm") in the installed language; the table is not
// read. New code writes tr() texts; this header goes with the last caller.
namespace txt {
inline constexpr int MenuPrint = 1001;
inline constexpr int MenuExport = 1002;
inline constexpr int MenuWeekView = 1003;
inline constexpr int MenuUndo = 1004;
inline constexpr int MenuRedo = 1005;
inline constexpr int MenuDeviceVerify = 1006;
inline constexpr int MenuSettingsVerify = 1007;
inline constexpr int MenuSettingsBackup = 1008;
inline constexpr int MenuSettingsPorts = 1009;
inline constexpr int PortPresent = 1010;
inline constexpr int PortMissing = 1011;
inline constexpr int VerifyAfterUploadFailed = 1012;
inline constexpr int PortsFileNotWritten = 1013;
inline constexpr int PrintingNotAvailable = 1014;
inline constexpr int ExportNotWritten = 1015;
} // namespace txt

QString AddedText(const TextTable &, int id);

} // namespace vv
