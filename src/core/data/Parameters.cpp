/*
 * Fills AppParameters from three reads in a fixed order: the kiosk's set_app rows, then the shop's
 * set_app when SelfOrder is "1", then every product row. Any failing query returns its error, and
 * what was read before it is dropped.
 */
#include "core/data/Parameters.h"

#include <QSqlQuery>

Result<AppParameters> loadParameters(Database& db)
{
    AppParameters p;

    Result<QSqlQuery> settings = db.query(QStringLiteral("SELECT * FROM set_app"));
    if (!settings)
        return settings.error();
    while (settings->next()) {
        const QString key = settings->value(QStringLiteral("app_case")).toString();
        const QString text = settings->value(QStringLiteral("app_text")).toString(); // null reads as empty text
        // A key that matches none of these gives a null target, so the row is skipped and not
        // counted.
        QString* target = key == QLatin1String("Channel")          ? &p.channel
                          : key == QLatin1String("LembagaNama")    ? &p.institutionName
                          : key == QLatin1String("LembagaAlamat")  ? &p.institutionAddress
                          : key == QLatin1String("MutasiFontSize") ? &p.statementFontSize
                          : key == QLatin1String("SelfOrder")      ? &p.selfOrder
                                                                   : nullptr;
        if (target) {
            *target = text;
            // Counts matching rows, not distinct keys, so two "Channel" rows count as 2.
            ++p.settingsRecognised;
        }
        // The kiosk's own version always wins over any stored "VersionReal".
        p.versionReal = kVersionReal;
    }

    // selfOrder holds only what the loop above read, so the shop's settings depend on a
    // "SelfOrder" row being exactly the text "1".
    if (p.selfOrder == QLatin1String("1")) {
        Result<QSqlQuery> shop = db.query(QStringLiteral("SELECT * FROM `aio-pelnu`.set_app"));
        if (!shop)
            return shop.error();
        while (shop->next()) {
            if (shop->value(QStringLiteral("app_case")).toString() == QLatin1String("NoRekening")) {
                p.shopAccount = shop->value(QStringLiteral("app_text")).toString();
                // Only the NoRekening row is taken from the shop's settings, and it adds one to
                // the same count.
                ++p.settingsRecognised;
            }
        }
    }

    // All products, whatever their status: a product taken off the list still
    // receives the payments of its form.
    Result<QSqlQuery> products = db.query(
        QStringLiteral("SELECT lumora_nama, lumora_rekening, lumora_kode FROM `vovizado-dev`.data_lumora_produk"));
    if (!products)
        return products.error();
    while (products->next()) {
        const QString code = products->value(2).toString();
        ProductAccount* target = code == QLatin1String("01")   ? &p.schoolFeeProduct
                                 : code == QLatin1String("02") ? &p.mealProduct
                                 : code == QLatin1String("10") ? &p.infaqProduct
                                 : code == QLatin1String("11") ? &p.waqfProduct
                                                               : nullptr;
        // Only codes 01, 02, 10 and 11 are kept. Column 1 (lumora_rekening) becomes the account
        // and column 0 (lumora_nama) the name.
        if (target)
            *target = {products->value(1).toString(), products->value(0).toString()};
    }
    return p;
}
