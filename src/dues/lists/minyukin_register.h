#pragma once

namespace kr {

// 条件別一覧表 (Minyukin_frm) on the main menu's 会費管理 tab.
void RegisterDuesListScreens();

} // namespace kr
