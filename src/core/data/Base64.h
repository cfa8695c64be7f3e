#pragma once

#include <QByteArray>
#include <QString>

// Base64 decoding that tolerates line breaks and stray characters: every
// character outside the alphabet and "=" is dropped before decoding. The bytes
// are read as Latin-1 text.
QString decodeBase64(const QString& encoded);

// Connection settings may be stored as the Base64 of the Base64 of the Base64
// of the plain value.
QString decodeTripleBase64(const QString& encoded);
