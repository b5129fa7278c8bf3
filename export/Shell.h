// The desktop services export uses: mailing a file, the program that opens a file
// type, and a private folder for files handed to other programs.
#pragma once

#include <QString>

namespace plotiva {

// A mail program can be asked to send a file (xdg-email is installed).
bool MailServiceAvailable();
// Opens a new message with Subject and FileName attached in the user's mail program.
// Raises "Can not email Plotiva. Mapi Error: %d" with the exit status on failure.
void SendFileByMail(const QString& FileName, const QString& Subject);

// The desktop has a default program for files with this extension ("png").
bool HasFileAssociation(const QString& Extension);
// Opens the file with that program; false when none could be started.
bool OpenWithDefaultApplication(const QString& FileName);

// "Plotiva.<Extension>" in a folder only this user can read, kept until the program
// ends: the mail program and the viewer read the file after they return.
QString ExportTempFile(const QString& Extension);

} // namespace plotiva
