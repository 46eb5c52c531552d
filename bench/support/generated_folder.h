#pragma once
// What the benchmarks that run on a generated association (bench/generate)
// share: the folder named on the command line with its database key, and the
// median of their runs.

#include "shared/db/workfolder.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace kr::bench {

struct GeneratedFolder {
    QString path;
    QByteArray key;
};

// The folder of argv[1] and its KR.key; nullopt, after saying why on stderr,
// when none is named or it holds no key.
inline std::optional<GeneratedFolder> GeneratedFolderOf(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <generated folder>\n", argv[0]);
        return std::nullopt;
    }
    GeneratedFolder f{QString::fromLocal8Bit(argv[1]), {}};
    f.key = DatabaseKey(f.path);
    if (f.key.isEmpty()) {
        std::fprintf(stderr, "no KR.key in %s\n", argv[1]);
        return std::nullopt;
    }
    return f;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace kr::bench
