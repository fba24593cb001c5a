// The words the store's tables hold (kinds, statuses, methods, audit actions), defined once here
// rather than built again by every object that names them. One file, in this order, because
// some lists are made of other tables' words and must be built after them.
#include "core/db/tables/payments.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/cash_movements.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/employees.h"
#include "core/db/tables/expenses.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/money_accounts.h"
#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/products.h"
#include "core/db/tables/reservations.h"
#include "core/db/tables/stock_movements.h"
#include "core/db/tables/users.h"
#include "core/db/tables/vouchers.h"

// payments.h
const QString vantrel::db::paymentDirections::in = QStringLiteral("in");
// settlingDirection() hands out a reference to this object or to `in`, not a copy, so both must
// stay objects that live as long as the program.
const QString vantrel::db::paymentDirections::out = QStringLiteral("out");
// The payments table writes its default method separately, as the SQL text 'cash', and its default
// direction as 'in'. Changing a word here alone would leave the schema filling in the old one, and
// rows already stored would no longer equal the constant.
const QString vantrel::db::paymentMethods::cash = QStringLiteral("cash");
const QString vantrel::db::paymentMethods::ccp = QStringLiteral("ccp");
const QString vantrel::db::paymentMethods::baridimob = QStringLiteral("baridimob");
const QString vantrel::db::paymentMethods::cheque = QStringLiteral("cheque");
const QString vantrel::db::paymentMethods::card = QStringLiteral("card");
const QString vantrel::db::paymentMethods::transfer = QStringLiteral("transfer");
const QString vantrel::db::paymentMethods::voucher = QStringLiteral("voucher");

// audit_log.h
const QString vantrel::db::auditEntities::user = QStringLiteral("user");
// The qualified name must already be declared in its header, so a misspelt one does not compile.
// The extern there also gives the object external linkage; a namespace-scope const would otherwise
// be private to this file.
const QString vantrel::db::auditEntities::document = QStringLiteral("document");
const QString vantrel::db::auditEntities::payment = QStringLiteral("payment");
const QString vantrel::db::auditEntities::product = QStringLiteral("product");
const QString vantrel::db::auditEntities::party = QStringLiteral("party");
const QString vantrel::db::auditEntities::stock = QStringLiteral("stock");
const QString vantrel::db::auditEntities::cart = QStringLiteral("cart");
// Globals in other source files have no fixed start-up order against these strings, so none of
// them should copy one while being built. Code that runs after start-up can read them freely.
const QString vantrel::db::auditActions::signIn = QStringLiteral("sign_in");
const QString vantrel::db::auditActions::wrongPin = QStringLiteral("wrong_pin");
const QString vantrel::db::auditActions::locked = QStringLiteral("locked");
const QString vantrel::db::auditActions::signOut = QStringLiteral("sign_out");
const QString vantrel::db::auditActions::autoLock = QStringLiteral("auto_lock");
const QString vantrel::db::auditActions::pinReset = QStringLiteral("pin_reset");
const QString vantrel::db::auditActions::userUpdate = QStringLiteral("user_update");
const QString vantrel::db::auditActions::approval = QStringLiteral("approval");
const QString vantrel::db::auditActions::recoveryCodeCreated = QStringLiteral("recovery_code_created");
const QString vantrel::db::auditActions::recoveredWithCode = QStringLiteral("recovered_with_code");
const QString vantrel::db::auditActions::recoveryFailed = QStringLiteral("recovery_failed");
// Equal in text to movementKinds::sale but a separate constant, as are adjust and loss below.
// Renaming a word in one list leaves the other as it was.
const QString vantrel::db::auditActions::sale = QStringLiteral("sale");
const QString vantrel::db::auditActions::create = QStringLiteral("create");
const QString vantrel::db::auditActions::cancel = QStringLiteral("cancel");
const QString vantrel::db::auditActions::update = QStringLiteral("update");
// The underscore is there because delete is a C++ keyword; the stored text has none.
const QString vantrel::db::auditActions::delete_ = QStringLiteral("delete");
const QString vantrel::db::auditActions::adjust = QStringLiteral("adjust");
const QString vantrel::db::auditActions::loss = QStringLiteral("loss");
const QString vantrel::db::auditActions::remove = QStringLiteral("remove");
const QString vantrel::db::auditActions::creditNoteLinked = QStringLiteral("credit_note_linked");
const QString vantrel::db::auditActions::creditNoteNotForSale = QStringLiteral("credit_note_not_for_sale");

// cash_movements.h
const QString vantrel::db::cashMovementKinds::deposit = QStringLiteral("deposit");
const QString vantrel::db::cashMovementKinds::withdrawal = QStringLiteral("withdrawal");
const QString vantrel::db::cashMovementKinds::expense = QStringLiteral("expense");

// documents.h
const QString vantrel::db::documentKinds::receipt = QStringLiteral("receipt");
const QString vantrel::db::documentKinds::invoice = QStringLiteral("invoice");
const QString vantrel::db::documentKinds::quote = QStringLiteral("quote");
const QString vantrel::db::documentKinds::proforma = QStringLiteral("proforma");
const QString vantrel::db::documentKinds::delivery = QStringLiteral("delivery");
const QString vantrel::db::documentKinds::creditNote = QStringLiteral("credit_note");
const QString vantrel::db::documentKinds::purchase = QStringLiteral("purchase");
const QString vantrel::db::documentKinds::order = QStringLiteral("order");
const QString vantrel::db::documentKinds::purchaseReturn = QStringLiteral("purchase_return");
// C++ reserves final only in certain positions, so it needs no underscore here.
const QString vantrel::db::documentStatuses::final = QStringLiteral("final");
// Documents, jobs, orders and reservations each have a cancelled constant with this same text.
// Using another list's constant would compile and match, until one of the words changed.
const QString vantrel::db::documentStatuses::cancelled = QStringLiteral("cancelled");
const QString vantrel::db::documentStatuses::converted = QStringLiteral("converted");

// employees.h
const QString vantrel::db::payTypes::month = QStringLiteral("month");
const QString vantrel::db::payTypes::hour = QStringLiteral("hour");
const QString vantrel::db::payTypes::day = QStringLiteral("day");

// expenses.h
const QString vantrel::db::expenseCategories::rent = QStringLiteral("rent");
const QString vantrel::db::expenseCategories::electricity = QStringLiteral("electricity");
const QString vantrel::db::expenseCategories::water = QStringLiteral("water");
const QString vantrel::db::expenseCategories::salaries = QStringLiteral("salaries");
const QString vantrel::db::expenseCategories::transport = QStringLiteral("transport");
const QString vantrel::db::expenseCategories::supplies = QStringLiteral("supplies");
const QString vantrel::db::expenseCategories::taxes = QStringLiteral("taxes");
const QString vantrel::db::expenseCategories::maintenance = QStringLiteral("maintenance");
const QString vantrel::db::expenseCategories::other = QStringLiteral("other");
// Copies the nine strings above. Objects in one source file are built in the order they are
// written, so this list must stay below them; higher up, it would copy strings not yet built. A
// tenth category also needs the array size raised: too many initialisers do not compile, while too
// few leave empty strings at the end.
const std::array<QString, 9> vantrel::db::expenseCategories::all = {
    expenseCategories::rent,     expenseCategories::electricity, expenseCategories::water,
    expenseCategories::salaries, expenseCategories::transport,   expenseCategories::supplies,
    expenseCategories::taxes,    expenseCategories::maintenance, expenseCategories::other};
// Copies words from paymentMethods, so the payments block must stay above it. Split into two
// source files, the list could be filled before its words exist. It takes six of the seven
// methods, leaving out voucher. The names need no vantrel::db:: because lookup after the declared
// name works as if inside that namespace.
const std::array<QString, 6> vantrel::db::expenseMethods = {
    paymentMethods::cash, paymentMethods::ccp,  paymentMethods::baridimob,
    paymentMethods::cheque, paymentMethods::card, paymentMethods::transfer};

// jobs.h
const QString vantrel::db::jobStatuses::received = QStringLiteral("received");
const QString vantrel::db::jobStatuses::inProgress = QStringLiteral("in_progress");
const QString vantrel::db::jobStatuses::waitingParts = QStringLiteral("waiting_parts");
const QString vantrel::db::jobStatuses::ready = QStringLiteral("ready");
const QString vantrel::db::jobStatuses::delivered = QStringLiteral("delivered");
const QString vantrel::db::jobStatuses::cancelled = QStringLiteral("cancelled");
const QString vantrel::db::jobNumberPrefix = QStringLiteral("RP");

// money_accounts.h
const QString vantrel::db::accountKinds::cash = QStringLiteral("cash");
// cash and ccp match paymentMethods in text, but bank is not a payment method, so the two lists
// cannot stand in for each other.
const QString vantrel::db::accountKinds::ccp = QStringLiteral("ccp");
const QString vantrel::db::accountKinds::bank = QStringLiteral("bank");

// order_items.h
const QString vantrel::db::orderItemStatuses::new_ = QStringLiteral("new");
const QString vantrel::db::orderItemStatuses::sent = QStringLiteral("sent");
const QString vantrel::db::orderItemStatuses::ready = QStringLiteral("ready");
const QString vantrel::db::orderItemStatuses::served = QStringLiteral("served");

// orders.h
const QString vantrel::db::orderStatuses::open = QStringLiteral("open");
const QString vantrel::db::orderStatuses::paid = QStringLiteral("paid");
const QString vantrel::db::orderStatuses::cancelled = QStringLiteral("cancelled");
const QString vantrel::db::orderStatuses::bill = QStringLiteral("bill");
const QString vantrel::db::orderKinds::dine = QStringLiteral("dine");
const QString vantrel::db::orderKinds::delivery = QStringLiteral("delivery");
// new is a C++ keyword, hence the underscore, as in orderItemStatuses; both store plain "new".
const QString vantrel::db::deliveryStatuses::new_ = QStringLiteral("new");
const QString vantrel::db::deliveryStatuses::onTheWay = QStringLiteral("on_the_way");

// parties.h
const QString vantrel::db::partyKinds::customer = QStringLiteral("customer");
// settlingDirection() compares a party's kind with this exact word and gives `in` for anything
// else, so "Supplier" with a capital would settle the way a customer does.
const QString vantrel::db::partyKinds::supplier = QStringLiteral("supplier");

// products.h
const QString vantrel::db::units::pcs = QStringLiteral("pcs");
// Quantities are in thousandths of the unit, so 1.5 kg is 1500 and 2 pcs is 2000.
const QString vantrel::db::units::kg = QStringLiteral("kg");
const QString vantrel::db::units::l = QStringLiteral("l");
const QString vantrel::db::units::m = QStringLiteral("m");
const QString vantrel::db::units::box = QStringLiteral("box");
// The delivery product is found by this text, so changing it would leave a product stored under
// the old code unfound.
const QString vantrel::db::deliveryProductSku = QStringLiteral("_delivery");

// reservations.h
const QString vantrel::db::reservationStatuses::booked = QStringLiteral("booked");
const QString vantrel::db::reservationStatuses::seated = QStringLiteral("seated");
const QString vantrel::db::reservationStatuses::noShow = QStringLiteral("no_show");
const QString vantrel::db::reservationStatuses::cancelled = QStringLiteral("cancelled");

// stock_movements.h
const QString vantrel::db::movementKinds::sale = QStringLiteral("sale");
const QString vantrel::db::movementKinds::purchase = QStringLiteral("purchase");
const QString vantrel::db::movementKinds::return_ = QStringLiteral("return");
const QString vantrel::db::movementKinds::adjust = QStringLiteral("adjust");
const QString vantrel::db::movementKinds::loss = QStringLiteral("loss");
const QString vantrel::db::movementKinds::opening = QStringLiteral("opening");
// Notes for received lots have no constant here, because lot() builds them at each call: batch
// "A7" gives "lot A7".
const QString vantrel::db::movementNotes::count = QStringLiteral("count");
const QString vantrel::db::movementNotes::import_ = QStringLiteral("import");
// The escape keeps the text independent of the source file's encoding. It yields one character,
// not an empty string, so a loss without a reason still differs from a movement with no note.
const QString vantrel::db::movementNotes::noReason = QStringLiteral("\u2014");

// users.h
const QString vantrel::db::roles::owner = QStringLiteral("owner");
const QString vantrel::db::roles::manager = QStringLiteral("manager");
const QString vantrel::db::roles::cashier = QStringLiteral("cashier");

// vouchers.h
const QString vantrel::db::voucherKinds::gift = QStringLiteral("gift");
const QString vantrel::db::voucherKinds::credit = QStringLiteral("credit");
const QString vantrel::db::voucherCodePrefix = QStringLiteral("BA");
