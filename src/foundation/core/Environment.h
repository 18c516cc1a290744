#pragma once
// The start-up record of folders and names that the rest of the program
// works with. The start-up fills it from the options, the environment and
// the toolkit's standard locations; the facade keeps a copy. The field names
// are also the labels under which the console prints it, in this order.

#include <QString>

namespace Application {

struct Environment {
    QString profileLocation;      // the profile folder (option "profile" or the local data folder)
    QString settingLocation;      // the application's local data folder
    QString startupLocation;      // the working folder at start-up
    QString documentsLocation;    // the user's documents folder
    QString temporaryLocation;    // the toolkit's temporary folder
    QString userName;             // the user's name
    QString applicationDirPath;   // the folder that holds the executable
    QString preInstalledDataPath; // the program-data folder (option "program-data" or the built-in one)
    bool suppressPitchup = false; // option "suppress-pitchup"
};

} // namespace Application
