#!/bin/sh
# Rebuilds v01.sql … v17.sql: one store file per schema version, as the program of that
# version left it, with a few rows in the tables that later versions add columns to.
#
# current_schema.sql is a new store file's schema (tables in creation order, then the nine
# indexes). Each older version is made from it by dropping what came later, table by table
# and column by column; every program since the first made the five creation indexes, and
# the four domain indexes exist from version 2 on (they go with their tables below it).
#
# Usage: tests/data/schema/make_fixtures.sh   (needs the sqlite3 command)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What each version brought: "tables" it created and "table.column"s it added.
tables_of() {
    case $1 in
    2) echo batches dining_tables orders order_items jobs ;;
    3) echo cash_sessions cash_movements expenses ;;
    5) echo vouchers ;;
    6) echo product_barcodes price_history ;;
    9) echo money_accounts money_transfers employees ;;
    10) echo job_parts ;;
    11) echo reservations ;;
    12) echo attendance ;;
    13) echo bill_items ;;
    esac
}
columns_of() {
    case $1 in
    4) echo products.price2 products.price3 parties.price_level ;;
    5) echo products.quick ;;
    6) echo products.note products.location ;;
    7) echo documents.due_date ;;
    8) echo payments.reference payments.due_date payments.cleared ;;
    9) echo expenses.employee_id ;;
    10) echo jobs.warranty_days jobs.delivered_at ;;
    11) echo orders.kind orders.customer_name orders.phone orders.address orders.delivery_fee orders.delivery_status ;;
    12) echo products.image employees.pay_type employees.rate ;;
    13) echo order_items.paid_qty document_lines.source_line_id ;;
    14) echo documents.sale_id ;;
    esac
}
has_table() { [ "$(sqlite3 "$1" "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '$2'")" = 1 ]; }

for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do
    db="$work/v$n.sqlite"
    sqlite3 "$db" < "$here/current_schema.sql"
    v=17
    while [ "$v" -gt "$n" ]; do
        for c in $(columns_of "$v"); do
            t=${c%%.*}
            if has_table "$db" "$t"; then sqlite3 "$db" "ALTER TABLE \"$t\" DROP COLUMN \"${c#*.}\""; fi
        done
        for t in $(tables_of "$v"); do sqlite3 "$db" "DROP TABLE \"$t\""; done
        v=$((v - 1))
    done

    # Only columns every version has, so the same rows fit each file; later columns get
    # their fill values from the upgrade.
    sqlite3 "$db" <<'SQL'
INSERT INTO parties (id, created_at, updated_at, kind, name, phone)
    VALUES ('pa-1', 1700000000, 1700000000, 'customer', 'Amina B.', '0550 12 34 56');
INSERT INTO products (id, created_at, updated_at, name, barcode, price, cost)
    VALUES ('pr-1', 1700000000, 1700000100, 'Green tea 250 g', '6130000000017', 45000, 30000),
           ('pr-2', 1700000000, 1700000000, 'Sugar 1 kg', NULL, 12000, 9000);
INSERT INTO payments (id, created_at, updated_at, party_id, amount, direction, method, date)
    VALUES ('py-1', 1700000200, 1700000200, 'pa-1', 150000, 'in', 'cash', 1700000200);
SQL
    if has_table "$db" jobs; then sqlite3 "$db" "INSERT INTO jobs (id, created_at, updated_at, number, party_id, device, issue)
        VALUES ('jb-1', 1700000300, 1700000300, 'RP-2023-0001', 'pa-1', 'Phone A12', 'Cracked screen')"; fi
    if has_table "$db" orders; then sqlite3 "$db" "INSERT INTO orders (id, created_at, updated_at, status, guests)
        VALUES ('or-1', 1700000400, 1700000400, 'open', 2)"; fi
    if has_table "$db" expenses; then sqlite3 "$db" "INSERT INTO expenses (id, created_at, updated_at, category, amount, date)
        VALUES ('ex-1', 1700000500, 1700000500, 'rent', 2500000, 1700000500)"; fi
    if has_table "$db" employees; then sqlite3 "$db" "INSERT INTO employees (id, created_at, updated_at, name, salary)
        VALUES ('em-1', 1700000600, 1700000600, 'Karim D.', 4000000)"; fi

    out="$here/$(printf 'v%02d.sql' "$n")"
    { sqlite3 "$db" .dump; echo "PRAGMA user_version = $n;"; } > "$out"
done
