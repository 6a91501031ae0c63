/*
 * Turns the ids from 1001 up, which lie clear of the text table's entries 0 to 159, into the main
 * window's captions and messages through Qt's translation lookup, keeping no state between calls.
 */
#include "lang/addedtexts.h"

#include <QCoreApplication>

namespace vv {

QString AddedText(const TextTable &, int id)
{
    // Qt finds a translation by context and source text together, so both stay literals that
    // lupdate can collect. Changing a source text, even its & or its dots, loses the translation
    // until the translation files follow; the English text is shown meanwhile.
    switch (id) {
    case txt::MenuPrint: return QCoreApplication::translate("vv::TMyForm", "&Print...");
    case txt::MenuExport: return QCoreApplication::translate("vv::TMyForm", "&Export...");
    case txt::MenuWeekView: return QCoreApplication::translate("vv::TMyForm", "&Week view");
    case txt::MenuUndo: return QCoreApplication::translate("vv::TMyForm", "&Undo");
    case txt::MenuRedo: return QCoreApplication::translate("vv::TMyForm", "&Redo");
    case txt::MenuDeviceVerify: return QCoreApplication::translate("vv::TMyForm", "Verify programs");
    case txt::MenuSettingsVerify: return QCoreApplication::translate("vv::TMyForm", "Verify after upload");
    case txt::MenuSettingsBackup: return QCoreApplication::translate("vv::TMyForm", "Back up before upload");
    case txt::MenuSettingsPorts: return QCoreApplication::translate("vv::TMyForm", "Ports…");
    case txt::PortPresent: return QCoreApplication::translate("vv::TMyForm", "present");
    case txt::PortMissing: return QCoreApplication::translate("vv::TMyForm", "missing");
    case txt::VerifyAfterUploadFailed:
        return QCoreApplication::translate("vv::TMyForm", "Verify failed: the device did not store what the PC sent.");
    case txt::PortsFileNotWritten:
        return QCoreApplication::translate("vv::TMyForm", "The ports file cannot be written.");
    case txt::PrintingNotAvailable:
        return QCoreApplication::translate("vv::TMyForm",
                                           "The printing module is missing: no printing. Export can still write a PDF.");
    case txt::ExportNotWritten: return QCoreApplication::translate("vv::TMyForm", "The file cannot be written.");
    }
    // An id without a case, such as table entry 1, gives a null string instead of the table's
    // text.
    return QString();
}

} // namespace vv
