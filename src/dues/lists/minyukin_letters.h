#pragma once
// The mail of 条件別一覧表: envelopes to the roster address (F2, F3),
// direct-mail labels to the register address (ＤＭ) and the three dunning
// letters (F4 reminder, F5 demand, F6 dues payment demand). Each reads the
// list recorded at 表示 and its marks, never the grid's columns or the option
// selected now; the letter boxes are read when the key is pressed.

#include <QString>

namespace kr {

class Minyukin_frm;

// Installs the six outputs on every Minyukin_frm (SetMinyukinOutput).
void InstallMinyukinMailings();

void PrintLargeEnvelopes(Minyukin_frm &f);
void PrintSmallEnvelopes(Minyukin_frm &f);
void PrintDmLabels(Minyukin_frm &f);
void PrintReminderLetters(Minyukin_frm &f);
void PrintDemandLetters(Minyukin_frm &f);
void PrintDuesDemandLetters(Minyukin_frm &f);

// "この一覧からは印刷できません。": an output asked of a list it does not print.
QString WrongListNotice();

} // namespace kr
