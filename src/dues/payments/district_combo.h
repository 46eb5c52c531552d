#pragma once
// The district combo beside a branch combo, shared by the screens that take
// money by branch and district.

class QComboBox;

namespace kr::dues {

// Fills the combo with the districts of the branch, a blank entry first and
// selected, item data 0 for the blank and 1, 2, ... for the districts, without
// signalling. No branch (0) or a branch without districts leaves it empty.
void FillDistrictCombo(QComboBox *districts, int sibuCode);

} // namespace kr::dues
