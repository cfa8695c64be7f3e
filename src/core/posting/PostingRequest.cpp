/*
 * Builds a posting request from payer, receiving account and amount, leaving the descriptions,
 * channel, alias and shop or transfer fields at their defaults for the caller to set.
 */
#include "core/posting/PostingRequest.h"

PostingRequest PostingRequest::of(const Holder& payer, const QString& receivingAccount, Money amount,
                                  const QString& kind)
{
    PostingRequest request;
    request.payer = payer;
    request.receivingAccount = receivingAccount;
    request.amount = amount;
    request.activity = ActivityEntry::of(payer, kind, amount);
    return request;
}
