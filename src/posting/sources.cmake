target_sources(lumora_core PRIVATE
    posting/ActivityLog.cpp posting/ActivityLog.h
    posting/NumberingLock.cpp posting/NumberingLock.h
    posting/PostingOutcome.h
    posting/PostingRequest.h
    posting/PostingService.cpp posting/PostingService.h
    posting/PostingTexts.cpp posting/PostingTexts.h
    posting/TransactionNumbering.cpp posting/TransactionNumbering.h
)
