target_sources(lumora_core PRIVATE
    print/CodePage.cpp print/CodePage.h
    print/CupsReceiptPrinter.cpp print/CupsReceiptPrinter.h
    print/DescriptorWrite.cpp print/DescriptorWrite.h
    print/DeviceReceiptPrinter.cpp print/DeviceReceiptPrinter.h
    print/FileReceiptPrinter.cpp print/FileReceiptPrinter.h
    print/PrintOutcome.h
    print/ReceiptDetails.h
    print/ReceiptJob.cpp print/ReceiptJob.h
    print/ReceiptLayout.cpp print/ReceiptLayout.h
    print/ReceiptPrinter.cpp print/ReceiptPrinter.h
    print/ReceiptService.cpp print/ReceiptService.h
    print/ReceiptSettings.cpp print/ReceiptSettings.h
    print/TcpReceiptPrinter.cpp print/TcpReceiptPrinter.h
)
