#pragma once
// The templates the generator makes. A report's template is one file in
// templates/reports/ that defines it with KR_REPORT_TEMPLATE:
//
//   #include "registry.h"
//   KR_REPORT_TEMPLATE(kaiin_meibo, "会員名簿")
//   {
//       b.columnWidth("A:F", 12);
//       b.text("A1", "会員名簿").font("A1", kr::ui::kMincho, 16, true);
//       ...
//   }

#include "shared/report/template_builder.h"

#include <QList>
#include <QString>

namespace kr::templates {

struct Definition {
    QString name;   // report name = file name without ".xlsx"
    void (*build)(report::TemplateBuilder &b);
};

inline QList<Definition> &Definitions()
{
    static QList<Definition> defs;
    return defs;
}

struct Register {
    Register(const char *name, void (*build)(report::TemplateBuilder &))
    {
        Definitions().append({QString::fromUtf8(name), build});
    }
};

} // namespace kr::templates

#define KR_REPORT_TEMPLATE(id, name)                                                         \
    static void kr_template_##id(kr::report::TemplateBuilder &b);                            \
    static const kr::templates::Register kr_template_reg_##id(name, &kr_template_##id);      \
    static void kr_template_##id(kr::report::TemplateBuilder &b)
