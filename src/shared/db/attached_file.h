#pragma once
// Another database file attached to a connection for the length of a scope.

#include "database.h"

namespace kr {

// Another file attached under alias for as long as this lives: it is
// detached however the work on it ends, so that a refusal or a failure
// midway leaves the connection as it was and the alias free for the next
// attach. detach() ends it early and says when that fails.
class AttachedFile {
public:
    AttachedFile(Database &db, const QString &path, const QString &alias, const QByteArray &key, bool readOnly = false);
    ~AttachedFile();
    void detach();
    AttachedFile(const AttachedFile &) = delete;
    AttachedFile &operator=(const AttachedFile &) = delete;

private:
    Database &db_;
    QString alias_;
    bool attached_ = false;
};

} // namespace kr
