// The example catalogues of each kind of business. Prices are examples in whole currency
// units; everything stays editable once written.

#include "core/services/presets.h"

namespace vantrel {

namespace {

// Holds the starter catalogues as plain data: one function per kind of business builds a Preset
// from string literals, and presetsByProfile() at the end gathers them into one map keyed by
// profile id. Nothing is parsed here; applyPresetIn() looks a preset up, splits its texts and
// writes the rows. The last piece of a product is a zero-based position in the same preset's
// category list, so appending a category leaves existing links intact, while moving or removing
// one shifts the products behind it. presetProductIsService() compares those positions too and has
// to follow such a change.
Preset shop() {
    // The outer braces fill the Preset in member order: categories, then products. tableCount and
    // taxRate are left out, so they keep their default of 0: no tables and no tax. As an example
    // of the link, "Bleach 1 L" ends in 2, the third category (Cleaning), and its price of 90 is
    // stored as 9000.
    return {{
                "بقالة|Épicerie|Groceries",
                "مشروبات|Boissons|Drinks",
                "تنظيف|Entretien|Cleaning",
                "نظافة شخصية|Hygiène|Hygiene",
                "حلويات|Confiserie|Sweets",
            },
            {
                "حليب 1 ل|Lait 1 L|Milk 1 L|110|pcs|0",
                "سكر 1 كغ|Sucre 1 kg|Sugar 1 kg|120|pcs|0",
                "زيت 5 ل|Huile 5 L|Oil 5 L|650|pcs|0",
                "زيت 2 ل|Huile 2 L|Oil 2 L|270|pcs|0",
                "سميد 1 كغ|Semoule 1 kg|Semolina 1 kg|90|pcs|0",
                "فرينة 1 كغ|Farine 1 kg|Flour 1 kg|75|pcs|0",
                "عجائن 500 غ|Pâtes 500 g|Pasta 500 g|80|pcs|0",
                "أرز 1 كغ|Riz 1 kg|Rice 1 kg|180|pcs|0",
                "عدس 1 كغ|Lentilles 1 kg|Lentils 1 kg|260|pcs|0",
                "قهوة 250 غ|Café 250 g|Coffee 250 g|450|pcs|0",
                "شاي 250 غ|Thé 250 g|Tea 250 g|220|pcs|0",
                "معجون الطماطم|Concentré de tomate|Tomato paste|160|pcs|0",
                "خبز|Pain|Bread|15|pcs|0",
                "بيض (30)|Œufs (30)|Eggs (30)|600|pcs|0",
                "جبن مثلثات|Fromage en portions|Cheese portions|190|pcs|0",
                "ياغورت|Yaourt|Yoghurt|30|pcs|0",
                "ماء 1.5 ل|Eau 1,5 L|Water 1.5 L|35|pcs|1",
                "مشروب غازي 1 ل|Soda 1 L|Soft drink 1 L|130|pcs|1",
                "عصير 1 ل|Jus 1 L|Juice 1 L|180|pcs|1",
                "جافيل 1 ل|Eau de Javel 1 L|Bleach 1 L|90|pcs|2",
                "مسحوق الغسيل 1 كغ|Lessive en poudre 1 kg|Washing powder 1 kg|350|pcs|2",
                "سائل غسيل الأواني|Liquide vaisselle|Dish soap|160|pcs|2",
                "صابون|Savon|Soap|70|pcs|3",
                "شامبو|Shampooing|Shampoo|320|pcs|3",
                "معجون الأسنان|Dentifrice|Toothpaste|180|pcs|3",
                "مناديل ورقية|Mouchoirs|Tissues|60|pcs|3",
                "شوكولاتة|Chocolat|Chocolate|120|pcs|4",
                "بسكويت|Biscuits|Biscuits|50|pcs|4",
                "علكة|Chewing-gum|Chewing gum|10|pcs|4",
            }};
}

// Priced per pack, not per piece, so the pack size has to stay in all three names: the box of 12
// milks costs 1250, against 12 × 110 = 1320 in shop(). The 25 kg sacks are sold as "pcs" because
// the sack itself is the piece. The "distribution" profile uses this list as well, so an edit here
// changes both.
Preset wholesale() {
    // The two numbers after the lists are positional: tableCount first, then taxRate. The 0 has to
    // be written out to reach the tax rate, and 1900 basis points are 19 %, set on each of the
    // products.
    return {{
                "بقالة|Épicerie|Groceries",
                "مشروبات|Boissons|Drinks",
                "تنظيف|Entretien|Cleaning",
            },
            {
                "حليب 1 ل (علبة 12)|Lait 1 L (carton de 12)|Milk 1 L (box of 12)|1250|box|0",
                "سكر 1 كغ (كيس 10)|Sucre 1 kg (sac de 10)|Sugar 1 kg (bag of 10)|1150|box|0",
                "زيت 5 ل (علبة 4)|Huile 5 L (carton de 4)|Oil 5 L (box of 4)|2500|box|0",
                "سميد 25 كغ|Semoule 25 kg|Semolina 25 kg|2000|pcs|0",
                "فرينة 25 كغ|Farine 25 kg|Flour 25 kg|1700|pcs|0",
                "عجائن (علبة 20)|Pâtes (carton de 20)|Pasta (box of 20)|1500|box|0",
                "قهوة 250 غ (علبة 20)|Café 250 g (carton de 20)|Coffee 250 g (box of 20)|8500|box|0",
                "ماء 1.5 ل (حزمة 6)|Eau 1,5 L (pack de 6)|Water 1.5 L (pack of 6)|190|box|1",
                "مشروب غازي 1 ل (حزمة 6)|Soda 1 L (pack de 6)|Soft drink 1 L (pack of 6)|720|box|1",
                "جافيل 1 ل (علبة 12)|Eau de Javel 1 L (carton de 12)|Bleach 1 L (box of 12)|950|box|2",
                "مسحوق الغسيل (علبة 10)|Lessive (carton de 10)|Washing powder (box of 10)|3300|box|2",
            },
            0,
            1900};
}

// The products are not sorted by category: the first, "Masks (50)", belongs to index 3 (Medical
// supplies) and the second to index 0. Only the number links the two lists, so reordering products
// is harmless to the links, while reordering categories is not. No service rule names this
// profile, so its products track stock.
Preset pharmacy() {
    return {{
                "شبه صيدلية|Parapharmacie|Parapharmacy",
                "رعاية الرضع|Soins bébé|Baby care",
                "مستحضرات التجميل|Cosmétiques|Cosmetics",
                "مستلزمات طبية|Matériel médical|Medical supplies",
            },
            {
                "كمامات (50)|Masques (50)|Masks (50)|500|box|3",
                "معقم اليدين|Gel hydroalcoolique|Hand sanitiser|250|pcs|0",
                "ضمادات لاصقة|Pansements|Plasters|180|box|3",
                "شاش معقم|Compresses stériles|Sterile gauze|150|box|3",
                "كحول 70°|Alcool 70°|Alcohol 70°|200|pcs|3",
                "ميزان حرارة|Thermomètre|Thermometer|900|pcs|3",
                "حفاضات الأطفال|Couches bébé|Baby nappies|1500|box|1",
                "حليب الرضع|Lait infantile|Baby formula|1900|pcs|1",
                "مناديل مبللة|Lingettes|Wipes|250|pcs|1",
                "واقي الشمس|Crème solaire|Sun cream|1800|pcs|2",
                "كريم مرطب|Crème hydratante|Moisturiser|1200|pcs|2",
                "فيتامين C|Vitamine C|Vitamin C|600|box|0",
                "مكمل الحديد|Complément de fer|Iron supplement|900|box|0",
                "معجون أسنان للأسنان الحساسة|Dentifrice dents sensibles|Sensitive toothpaste|450|pcs|0",
            }};
}

// The whole profile counts as a service in presetProductIsService(), so neither dishes nor bottled
// drinks track stock, whatever their category index. That leaves the six categories free to be
// rearranged, provided the products' last pieces follow.
Preset restaurant() {
    // This is the one preset with a table count: 10 makes applyPresetIn() create tables numbered 1
    // to 10. The 0 after it is the tax rate, the same as the default.
    return {{
                "مشروبات ساخنة|Boissons chaudes|Hot drinks",
                "مشروبات باردة|Boissons fraîches|Cold drinks",
                "بيتزا|Pizzas|Pizzas",
                "سندويتشات|Sandwichs|Sandwiches",
                "أطباق|Plats|Dishes",
                "تحليات|Desserts|Desserts",
            },
            {
                "قهوة|Café|Coffee|60|pcs|0",
                "كابتشينو|Cappuccino|Cappuccino|120|pcs|0",
                "شاي بالنعناع|Thé à la menthe|Mint tea|60|pcs|0",
                "قهوة بالحليب|Café au lait|White coffee|80|pcs|0",
                "عصير برتقال|Jus d'orange|Orange juice|200|pcs|1",
                "مشروب غازي|Soda|Soft drink|100|pcs|1",
                "ماء|Eau|Water|50|pcs|1",
                "عصير فواكه|Smoothie aux fruits|Fruit smoothie|250|pcs|1",
                "بيتزا مارغريتا|Pizza margherita|Margherita pizza|600|pcs|2",
                "بيتزا بالخضر|Pizza végétarienne|Veggie pizza|700|pcs|2",
                "بيتزا باللحم المفروم|Pizza viande hachée|Minced meat pizza|900|pcs|2",
                "شاورما|Chawarma|Shawarma|450|pcs|3",
                "سندويتش دجاج|Sandwich poulet|Chicken sandwich|400|pcs|3",
                "برغر|Burger|Burger|450|pcs|3",
                "تاكوس|Tacos|Tacos|550|pcs|3",
                "كسكسي|Couscous|Couscous|800|pcs|4",
                "شوربة|Chorba|Chorba|250|pcs|4",
                "طاجين|Tajine|Tagine|900|pcs|4",
                "دجاج مشوي|Poulet grillé|Grilled chicken|1000|pcs|4",
                "تيراميسو|Tiramisu|Tiramisu|300|pcs|5",
                "مثلجات|Glace|Ice cream|200|pcs|5",
            },
            10,
            0};
}

// Category 0 must stay the services: presetProductIsService() turns stock tracking off for index 0
// of this profile and leaves it on elsewhere. So "Screen replacement" (3500, index 0) is labour
// without stock, while "Phone screen" (2500, index 1) is a part that is counted.
Preset workshop() {
    return {{
                "خدمات|Services|Services",
                "قطع غيار|Pièces détachées|Spare parts",
                "إكسسوارات|Accessoires|Accessories",
            },
            {
                "تشخيص|Diagnostic|Diagnosis|500|pcs|0",
                "تغيير الشاشة|Remplacement d'écran|Screen replacement|3500|pcs|0",
                "تغيير البطارية|Remplacement de batterie|Battery replacement|2000|pcs|0",
                "تغيير منفذ الشحن|Remplacement du connecteur de charge|Charging port replacement|1500|pcs|0",
                "إعادة تثبيت النظام|Réinstallation du système|System reinstall|1500|pcs|0",
                "استرجاع البيانات|Récupération de données|Data recovery|3000|pcs|0",
                "تنظيف داخلي|Nettoyage interne|Internal cleaning|1000|pcs|0",
                "شاشة هاتف|Écran de téléphone|Phone screen|2500|pcs|1",
                "بطارية هاتف|Batterie de téléphone|Phone battery|1500|pcs|1",
                "منفذ شحن|Connecteur de charge|Charging port|400|pcs|1",
                "شاحن|Chargeur|Charger|800|pcs|2",
                "كابل USB|Câble USB|USB cable|300|pcs|2",
                "واقي الشاشة|Protection d'écran|Screen protector|300|pcs|2",
                "غلاف هاتف|Coque de téléphone|Phone case|500|pcs|2",
            }};
}

// Each garment is one product without size or colour; the product form can create variants as
// separate products. All five categories track stock, since no service rule names this profile.
Preset clothing() {
    return {{
                "رجال|Hommes|Men",
                "نساء|Femmes|Women",
                "أطفال|Enfants|Kids",
                "أحذية|Chaussures|Shoes",
                "إكسسوارات|Accessoires|Accessories",
            },
            {
                "قميص رجالي|Chemise homme|Men's shirt|2500|pcs|0",
                "جينز|Jean|Jeans|3500|pcs|0",
                "تيشرت|T-shirt|T-shirt|1200|pcs|0",
                "فستان|Robe|Dress|4500|pcs|1",
                "جلابة|Djellaba|Djellaba|6000|pcs|1",
                "تنورة|Jupe|Skirt|2800|pcs|1",
                "طقم أطفال|Tenue enfant|Kids outfit|2200|pcs|2",
                "حذاء رياضي|Baskets|Trainers|5500|pcs|3",
                "حذاء جلدي|Chaussures en cuir|Leather shoes|7500|pcs|3",
                "حزام|Ceinture|Belt|900|pcs|4",
                "حقيبة|Sac|Bag|3000|pcs|4",
            }};
}

// Like the restaurant, the whole profile is exempt from stock tracking, so the category index only
// groups the products. "Birthday cake" has index 3 (Orders) although it is listed among the
// pastries of index 1.
Preset bakery() {
    return {{
                "خبز|Pain|Bread",
                "حلويات|Pâtisserie|Pastry",
                "مملحات|Salés|Savoury",
                "طلبيات|Commandes|Orders",
            },
            {
                "باقيت|Baguette|Baguette|15|pcs|0",
                "خبز الدار|Pain maison|Home-style bread|30|pcs|0",
                "خبز الشعير|Pain d'orge|Barley bread|40|pcs|0",
                "كرواسون|Croissant|Croissant|40|pcs|1",
                "مقروط|Makrout|Makrout|30|pcs|1",
                "بقلاوة|Baklawa|Baklava|80|pcs|1",
                "كعكة عيد ميلاد|Gâteau d'anniversaire|Birthday cake|2500|pcs|3",
                "قطعة بيتزا|Part de pizza|Pizza slice|60|pcs|2",
                "بوراك|Bourek|Bourek|40|pcs|2",
                "محاجب|Mhadjeb|Mhadjeb|50|pcs|2",
            }};
}

// Everything here is sold by weight, so the unit is "kg" and the price is that of one kilogram:
// "Lamb" at 2600 is stored as 260000 per kg. The products track stock, in that same unit.
Preset butcher() {
    return {{
                "لحوم|Viandes|Meat",
                "دواجن|Volaille|Poultry",
                "خضر|Légumes|Vegetables",
                "فواكه|Fruits|Fruit",
            },
            {
                "لحم الغنم|Agneau|Lamb|2600|kg|0",
                "لحم البقر|Bœuf|Beef|2400|kg|0",
                "لحم مفروم|Viande hachée|Minced meat|2200|kg|0",
                "مرقاز|Merguez|Merguez|1800|kg|0",
                "دجاج|Poulet|Chicken|450|kg|1",
                "صدر دجاج|Blanc de poulet|Chicken breast|900|kg|1",
                "بطاطا|Pommes de terre|Potatoes|70|kg|2",
                "طماطم|Tomates|Tomatoes|120|kg|2",
                "بصل|Oignons|Onions|60|kg|2",
                "جزر|Carottes|Carrots|80|kg|2",
                "تفاح|Pommes|Apples|350|kg|3",
                "موز|Bananes|Bananas|380|kg|3",
                "برتقال|Oranges|Oranges|200|kg|3",
            }};
}

// The positions of the last two categories carry meaning: presetProductIsService() treats index 2
// (Repairs) and index 3 (Top-up) as services. "Screen protector" at index 1 is therefore counted
// in stock, and "Screen replacement" at index 2 is not. A category inserted before them would move
// that boundary.
Preset phones() {
    return {{
                "هواتف|Téléphones|Phones",
                "إكسسوارات|Accessoires|Accessories",
                "تصليحات|Réparations|Repairs",
                "تعبئة الرصيد|Recharge|Top-up",
            },
            {
                "هاتف ذكي (مثال)|Smartphone (exemple)|Smartphone (example)|25000|pcs|0",
                "شاحن سريع|Chargeur rapide|Fast charger|1200|pcs|1",
                "كابل USB-C|Câble USB-C|USB-C cable|400|pcs|1",
                "سماعات|Écouteurs|Earphones|800|pcs|1",
                "واقي الشاشة|Protection d'écran|Screen protector|300|pcs|1",
                "غلاف|Coque|Case|500|pcs|1",
                "تغيير الشاشة|Remplacement d'écran|Screen replacement|3500|pcs|2",
                "تغيير البطارية|Remplacement de batterie|Battery replacement|2000|pcs|2",
                "تعبئة رصيد|Recharge|Top-up|100|pcs|3",
            }};
}

// The unit differs from product to product, and the price always belongs to it: the cable costs 90
// per "m", the LED bulb 250 per "pcs". Stock is tracked for all of them.
Preset hardware() {
    // The trailing pair is no tables and 1900 basis points: on the cement's 1100, a rate of 19 %
    // amounts to 209.
    return {{
                "بناء|Construction|Building",
                "كهرباء|Électricité|Electrical",
                "ترصيص صحي|Plomberie|Plumbing",
                "دهان|Peinture|Paint",
                "أدوات|Outillage|Tools",
            },
            {
                "إسمنت 50 كغ|Ciment 50 kg|Cement 50 kg|1100|pcs|0",
                "رمل|Sable|Sand|2500|m|0",
                "حديد التسليح 12 مم|Fer à béton 12 mm|Rebar 12 mm|180|m|0",
                "آجر|Brique|Brick|35|pcs|0",
                "كابل 2.5 مم²|Câble 2,5 mm²|Cable 2.5 mm²|90|m|1",
                "مصباح LED|Ampoule LED|LED bulb|250|pcs|1",
                "قاطع كهربائي|Disjoncteur|Circuit breaker|900|pcs|1",
                "أنبوب PVC|Tube PVC|PVC pipe|350|m|2",
                "حنفية|Robinet|Tap|1500|pcs|2",
                "دهان 5 ل|Peinture 5 L|Paint 5 L|2800|pcs|3",
                "مطرقة|Marteau|Hammer|900|pcs|4",
                "مفك براغي|Tournevis|Screwdriver|400|pcs|4",
            },
            0,
            1900};
}

// Presets share no entries, even where names match: "Shampoo" is 600 here and 320 in shop(). A
// price or wording changed in one list has to be changed in the others by hand if they are meant
// to agree.
Preset cosmetics() {
    return {{
                "العناية بالبشرة|Soins de la peau|Skin care",
                "الشعر|Cheveux|Hair",
                "مكياج|Maquillage|Make-up",
                "عطور|Parfums|Perfume",
            },
            {
                "كريم مرطب|Crème hydratante|Moisturiser|1200|pcs|0",
                "غسول الوجه|Nettoyant visage|Face wash|900|pcs|0",
                "واقي الشمس|Crème solaire|Sun cream|1800|pcs|0",
                "شامبو|Shampooing|Shampoo|600|pcs|1",
                "زيت الشعر|Huile capillaire|Hair oil|800|pcs|1",
                "أحمر الشفاه|Rouge à lèvres|Lipstick|700|pcs|2",
                "ماسكارا|Mascara|Mascara|900|pcs|2",
                "كحل|Khôl|Kohl|300|pcs|2",
                "عطر 100 مل|Parfum 100 ml|Perfume 100 ml|3500|pcs|3",
            }};
}

// No product uses index 1 (Books), yet the category is still created, because applyPresetIn()
// writes the category list whole. Dropping it would turn index 2 into Services and leave index 3,
// used by "Photocopy" and "Print", past the end of the list. Index 3 is also what marks those two
// as services without stock.
Preset stationery() {
    return {{
                "أدوات مدرسية|Fournitures scolaires|School supplies",
                "كتب|Livres|Books",
                "مكتب|Bureau|Office",
                "خدمات|Services|Services",
            },
            {
                "كراس 96 صفحة|Cahier 96 pages|Notebook 96 pages|120|pcs|0",
                "قلم أزرق|Stylo bleu|Blue pen|25|pcs|0",
                "قلم رصاص|Crayon|Pencil|20|pcs|0",
                "ممحاة|Gomme|Eraser|20|pcs|0",
                "محفظة مدرسية|Cartable|School bag|2500|pcs|0",
                "مسطرة|Règle|Ruler|50|pcs|0",
                "رزمة ورق A4|Ramette papier A4|A4 paper ream|900|pcs|2",
                "نسخة|Photocopie|Photocopy|10|pcs|3",
                "طباعة|Impression|Print|20|pcs|3",
            }};
}

// Index 4 (Services) is the one presetProductIsService() exempts from stock, so "Oil change" is
// not counted while "Engine oil 5 L" at index 2 is.
Preset carparts() {
    // After the lists come no tables and a tax rate of 1900 basis points, which the oil change
    // gets as well: the rate belongs to the preset, not to a category.
    return {{
                "محرك|Moteur|Engine",
                "فرامل|Freins|Brakes",
                "زيوت|Huiles|Oils",
                "كهرباء|Électricité|Electrical",
                "خدمات|Services|Services",
            },
            {
                "زيت المحرك 5 ل|Huile moteur 5 L|Engine oil 5 L|4500|pcs|2",
                "مصفاة الزيت|Filtre à huile|Oil filter|800|pcs|0",
                "مصفاة الهواء|Filtre à air|Air filter|1000|pcs|0",
                "شمعات الإشعال|Bougies d'allumage|Spark plugs|600|pcs|0",
                "وسادات الفرامل الأمامية|Plaquettes de frein avant|Front brake pads|3500|pcs|1",
                "بطارية 70 أمبير|Batterie 70 Ah|Battery 70 Ah|16000|pcs|3",
                "مصباح أمامي|Ampoule de phare|Headlight bulb|500|pcs|3",
                "تغيير الزيت|Vidange|Oil change|1500|pcs|4",
            },
            0,
            1900};
}

// The service rule covers the profile as a whole, so the protein and the drinks are created
// without stock tracking just like the memberships. A membership's duration exists only in its
// name; the row is an ordinary product with the unit "pcs".
Preset gym() {
    return {{
                "اشتراكات|Abonnements|Memberships",
                "حصص|Séances|Sessions",
                "مكملات|Compléments|Supplements",
                "مشروبات|Boissons|Drinks",
            },
            {
                "اشتراك شهري|Abonnement mensuel|Monthly membership|3000|pcs|0",
                "اشتراك 3 أشهر|Abonnement 3 mois|3-month membership|8000|pcs|0",
                "اشتراك سنوي|Abonnement annuel|Yearly membership|28000|pcs|0",
                "حصة واحدة|Séance unique|Single session|300|pcs|1",
                "تدريب شخصي|Coaching personnel|Personal training|1500|pcs|1",
                "بروتين|Protéine|Protein|8000|pcs|2",
                "ماء|Eau|Water|50|pcs|3",
                "مشروب طاقة|Boisson énergisante|Energy drink|200|pcs|3",
            }};
}

// The service rule is inverted for this profile: everything except index 3 (Products) is a
// service, so only the hair gel and the shampoo track stock. A category appended as index 4 would
// count as a service unless presetProductIsService() is changed with it.
Preset salon() {
    return {{
                "شعر|Cheveux|Hair",
                "لحية|Barbe|Beard",
                "تجميل|Beauté|Beauty",
                "منتجات|Produits|Products",
            },
            {
                "حلاقة رجالية|Coupe homme|Men's haircut|400|pcs|0",
                "حلاقة أطفال|Coupe enfant|Kids haircut|300|pcs|0",
                "قص نسائي|Coupe femme|Women's cut|1000|pcs|0",
                "صباغة|Coloration|Colouring|3000|pcs|0",
                "تهذيب اللحية|Taille de barbe|Beard trim|200|pcs|1",
                "عناية بالوجه|Soin du visage|Facial|2000|pcs|2",
                "مانيكير|Manucure|Manicure|1000|pcs|2",
                "جل الشعر|Gel coiffant|Hair gel|400|pcs|3",
                "شامبو|Shampooing|Shampoo|600|pcs|3",
            }};
}

}  // namespace

// A new kind of business needs an entry here; for an id that is not in the map, applyPresetIn()
// writes nothing and returns 0. Keys match exactly, including case.
const std::map<QString, Preset>& presetsByProfile() {
    // Built on the first call and kept until the program ends; the language makes this
    // initialisation happen once even when threads race. wholesale() runs twice, so its two ids
    // hold separate but equal copies.
    static const std::map<QString, Preset> all{
        {QStringLiteral("shop"), shop()},
        {QStringLiteral("wholesale"), wholesale()},
        {QStringLiteral("distribution"), wholesale()},
        {QStringLiteral("pharmacy"), pharmacy()},
        {QStringLiteral("restaurant"), restaurant()},
        {QStringLiteral("workshop"), workshop()},
        {QStringLiteral("clothing"), clothing()},
        {QStringLiteral("bakery"), bakery()},
        {QStringLiteral("butcher"), butcher()},
        {QStringLiteral("phones"), phones()},
        {QStringLiteral("hardware"), hardware()},
        {QStringLiteral("cosmetics"), cosmetics()},
        {QStringLiteral("stationery"), stationery()},
        {QStringLiteral("carparts"), carparts()},
        {QStringLiteral("gym"), gym()},
        {QStringLiteral("salon"), salon()},
    };
    // Handing out a reference is sound because the map is static and const: applyPresetIn() keeps
    // a reference to one entry while it writes, and the texts are literals that live as long as
    // the program.
    return all;
}

}  // namespace vantrel
