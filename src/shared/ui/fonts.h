#pragma once
// The screens name the Windows fonts they were designed with; here those
// names are mapped to the IPA fonts, which have the same character set and
// metrics close enough for the designed sizes.

#include <QFont>
#include <QString>

namespace kr::ui {

// Font names as the screens and dialogs give them.
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");     // fixed pitch
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");   // proportional; the screens' default
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");

// Registers the substitutions ("ＭＳ ゴシック" -> IPAGothic, "ＭＳ Ｐゴシック" ->
// IPAPGothic, "ＭＳ 明朝" -> IPAMincho, and their ASCII spellings). Call once at
// start-up, after the application object exists; further calls do nothing.
void InstallFontSubstitutions();

// The default font of every window: "ＭＳ Ｐゴシック" 9 pt.
QFont DefaultFont();

// A font of the given family (empty: the default family) and size in points.
QFont DesignFont(const QString &family, double points);

} // namespace kr::ui
