# Requests, balances, triggers and statement capture shared by the posting tests.
add_library(lumora_posting_fixture STATIC posting/PostingFixture.cpp posting/PostingFixture.h)
target_link_libraries(lumora_posting_fixture PUBLIC lumora_test_support)

lumora_add_test(tst_numbering SOURCES posting/tst_numbering.cpp LIBS lumora_posting_fixture DATABASE)
lumora_add_test(tst_posting SOURCES posting/tst_posting.cpp LIBS lumora_posting_fixture DATABASE)
lumora_add_test(tst_postingfaults SOURCES posting/tst_postingfaults.cpp LIBS lumora_posting_fixture DATABASE)
