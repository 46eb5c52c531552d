#pragma once
// Qt's own texts in Japanese: the buttons of the standard message boxes
// ("キャンセル"), the context menu of entry boxes ("元に戻す", "貼り付け"),
// the standard dialogs. Without them the toolkit speaks English in the
// middle of a Japanese screen.

#include <QString>

namespace kr {

// The translation file of Qt's base texts as the platform installs it:
// QLibraryInfo's translations folder, "qtbase_ja.qm".
QString QtJapaneseTranslationFile();

// Loads that file into the running application once; later calls do
// nothing. False when the file is missing or unreadable: the texts stay
// English, and the program still runs.
bool InstallQtJapanese();

} // namespace kr
