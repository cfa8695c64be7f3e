#pragma once

// After the server drops a connection, the MySQL driver warns once for every
// statement handle it cannot free ("QMYSQLResult::cleanup: unable to free
// statement handle"), hundreds of times on a busy kiosk. Database logs the
// loss of the connection once instead. This installs a message handler that
// drops that one warning and passes every other message on to the handler
// that was in place before. Call it once, at the start of a program.
void quietenDriverWarnings();
