#pragma once

namespace kr {
// Registers the association report screens (会務報告, 会議開催報告) with the main menu.
void RegisterAssociationReportScreens();
} // namespace kr
