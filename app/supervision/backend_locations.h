#pragma once

#include <QString>

namespace zivo::supervision {

// Where the background helper's files live for one user, and where the
// application bundle keeps the backend it ships.
struct BackendLocations {
    QString supportDir;  // the backend's data folder
    QString runtimeDir;
    QString envPath;
    QString removedMarker;
    QString unitPath;
    QString logPath;
    QString bundledDir;
    QString versionFile;

    // Folders by the XDG rules (a variable that is empty or not absolute
    // falls back to its default under `home`); `resources` is the bundle's
    // Resources folder.
    struct Inputs {
        QString home;
        QString xdgDataHome;
        QString xdgConfigHome;
        QString xdgStateHome;
        QString resources;
    };
    static BackendLocations of(const Inputs& inputs);
    // The inputs from this process's environment, with `resources` beside
    // the running executable (two folders up, then "Resources").
    static Inputs inputsFromEnvironment();

    QString installedFolder(const QString& version) const { return runtimeDir + u'/' + version; }
    QString installedExecutable(const QString& version) const {
        return installedFolder(version) + QStringLiteral("/zivo-backend/zivo-backend");
    }
    QString stagingFolder(const QString& version) const { return runtimeDir + QStringLiteral("/.staging-") + version; }
    QString bundledExecutable() const { return bundledDir + QStringLiteral("/zivo-backend"); }
};

}  // namespace zivo::supervision
