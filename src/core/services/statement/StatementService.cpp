#include "core/services/statement/StatementService.h"

StatementService::StatementService(KioskParts& parts) : m_parts(parts) {}
