/*
 * Holds the fixed Polish vocabulary from which office records can be put together and gives it out
 * as read-only views. The words sit in constexpr arrays private to this file, and the spans at the
 * end, one for each array, are the one way to them from outside. A reader takes an entry by its
 * index and the length from the span, so a list can grow without a change anywhere else. No code
 * here picks or joins words; the joining rules, such as grammatical case, missing separators and
 * numbers that must follow, lie in the form of the entries themselves.
 */
#include "bench/corpus/office_words.h"

namespace qx::bench::words {

namespace {

// Men's first names in the nominative. None of them ends in "a", while every name in
// kFemaleNameList does, so no name stands in both lists and the ending alone tells the two apart.
// A new entry such as "Kuba" would break that.
constexpr std::string_view kMaleNameList[] = {
    "Jan", "Piotr", "Krzysztof", "Andrzej", "Tomasz", "Paweł", "Michał", "Marcin", "Stanisław", "Grzegorz",
    "Józef", "Łukasz", "Adam", "Zbigniew", "Jerzy", "Tadeusz", "Mateusz", "Dariusz", "Mariusz", "Wojciech",
    "Ryszard", "Kazimierz", "Jakub", "Henryk", "Robert", "Rafał", "Kamil", "Maciej", "Artur", "Jacek",
    "Sławomir", "Janusz", "Mirosław", "Marek", "Przemysław", "Bartosz", "Sebastian", "Damian", "Daniel",
    "Szymon", "Patryk", "Dawid", "Roman", "Leszek", "Waldemar", "Zdzisław", "Bogdan", "Edward", "Wiesław",
    "Arkadiusz", "Radosław", "Hubert", "Filip", "Wiktor", "Igor", "Karol", "Konrad", "Norbert", "Eugeniusz"};
// Women's first names in the nominative. The list happens to be as long as the men's, 59 entries
// each, but the two are not paired by index. Keep the lists apart when choosing a name, since the
// surname's form depends on which one it came from.
constexpr std::string_view kFemaleNameList[] = {
    "Anna", "Maria", "Katarzyna", "Małgorzata", "Agnieszka", "Barbara", "Ewa", "Krystyna", "Elżbieta", "Zofia",
    "Joanna", "Magdalena", "Monika", "Teresa", "Danuta", "Natalia", "Karolina", "Marta", "Beata", "Dorota",
    "Halina", "Jadwiga", "Aleksandra", "Grażyna", "Irena", "Janina", "Iwona", "Jolanta", "Bożena", "Urszula",
    "Renata", "Sylwia", "Paulina", "Justyna", "Agata", "Izabela", "Edyta", "Wioletta", "Anita", "Dominika",
    "Patrycja", "Weronika", "Kinga", "Julia", "Emilia", "Alicja", "Lucyna", "Mirosława", "Stanisława",
    "Wanda", "Genowefa", "Hanna", "Bogumiła", "Ilona", "Żaneta", "Ewelina", "Marzena", "Kamila", "Honorata"};
// Surnames in the form a man bears. For a woman the adjectival endings change, "Wiśniewski" to
// "Wiśniewska", "Nowicki" to "Nowicka", "Zawadzki" to "Zawadzka", while nouns such as "Nowak",
// "Mazur" or "Wójcik" stay as they are. The change therefore has to go by the ending and cannot be
// made for the whole list. "Marek" is also a man's first name, so a surname cannot be recognised
// by its absence from the name lists.
constexpr std::string_view kSurnameList[] = {
    "Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński",
    "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur", "Kwiatkowski", "Krawczyk",
    "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski", "Michalski", "Nowicki", "Adamczyk", "Dudek",
    "Zając", "Wieczorek", "Jabłoński", "Król", "Majewski", "Olszewski", "Jaworski", "Wróbel", "Malinowski",
    "Pawlak", "Witkowski", "Walczak", "Stępień", "Górski", "Rutkowski", "Michalak", "Sikora", "Ostrowski",
    "Baran", "Duda", "Szewczyk", "Tomaszewski", "Pietrzak", "Marciniak", "Wróblewski", "Zalewski", "Jakubowski",
    "Jasiński", "Zawadzki", "Sadowski", "Bąk", "Chmielewski", "Włodarczyk", "Borkowski", "Czarnecki",
    "Sawicki", "Sokołowski", "Urbański", "Kubiak", "Maciejewski", "Szczepański", "Kucharski", "Wilk",
    "Kalinowski", "Lis", "Mazurek", "Wysocki", "Adamski", "Kaźmierczak", "Wasilewski", "Sobczak", "Czerwiński",
    "Andrzejewski", "Cieślak", "Głowacki", "Zakrzewski", "Kołodziej", "Sikorski", "Krajewski", "Gajewski",
    "Szymczak", "Szulc", "Baranowski", "Laskowski", "Brzeziński", "Makowski", "Ziółkowski", "Przybylski",
    "Domański", "Nowacki", "Borowski", "Błaszczyk", "Chojnacki", "Ciesielski", "Mróz", "Szczepaniak", "Wesołowski",
    "Górecki", "Krupa", "Kaczmarczyk", "Leszczyński", "Lipiński", "Kowalewski", "Urbaniak", "Kozak", "Kania",
    "Mikołajczyk", "Czajkowski", "Mucha", "Tomczak", "Kozieł", "Markowski", "Kowalik", "Nawrocki", "Brzozowski",
    "Janik", "Musiał", "Wawrzyniak", "Markiewicz", "Orłowski", "Tomczyk", "Jarosz", "Kołodziejczyk", "Kurek",
    "Kopeć", "Żak", "Wolski", "Łuczak", "Dziedzic", "Kot", "Stasiak", "Stankiewicz", "Piątek", "Jóźwiak",
    "Urban", "Dobrowolski", "Pawlik", "Kruk", "Domagała", "Piasecki", "Wierzbicki", "Karpiński", "Jastrzębski",
    "Polak", "Zięba", "Janicki", "Wójtowicz", "Stefański", "Sosnowski", "Bednarek", "Majchrzak", "Bielecki",
    "Małecki", "Maj", "Sowa", "Milewski", "Gajda", "Klimek", "Olejniczak", "Ratajczak", "Romanowski",
    "Matuszewski", "Śliwiński", "Madej", "Kasprzak", "Wilczyński", "Grzelak", "Socha", "Czajka", "Marek",
    "Kowal", "Bednarczyk", "Skiba", "Wrona", "Owczarek", "Marcinkowski", "Matusiak", "Orzechowski", "Sobolewski",
    "Kędzierski", "Kurowski", "Rogalski", "Kaczmarek", "Grzybowski", "Kowalewicz", "Zawisza", "Fijałkowski"};
// Street names without "ul." and without a house number. "3 Maja" begins with a digit and "Jana
// Pawła II" and "Mieszka I" end in a numeral, so a number put after the name needs a space, and
// taking an address apart has to start from its end: in "3 Maja 12" the first number belongs to
// the name. "Rynek" is a square and takes no "ul." in ordinary Polish.
constexpr std::string_view kStreetList[] = {
    "Długa", "Polna", "Leśna", "Słoneczna", "Krótka", "Szkolna", "Ogrodowa", "Lipowa", "Brzozowa", "Łąkowa",
    "Kościuszki", "Mickiewicza", "Sienkiewicza", "Piłsudskiego", "Żeromskiego", "Kolejowa", "Źródlana",
    "Wrzosowa", "Kwiatowa", "Rynek", "Kościelna", "Spacerowa", "Szkolna", "Parkowa", "Wiejska", "Sportowa",
    "Zielona", "Słowackiego", "Kopernika", "Jana Pawła II", "3 Maja", "Kasztanowa", "Klonowa", "Różana",
    "Akacjowa", "Jesionowa", "Modrzewiowa", "Świerkowa", "Sosnowa", "Dębowa", "Wierzbowa", "Jaśminowa",
    "Poznańska", "Warszawska", "Krakowska", "Gdańska", "Toruńska", "Lubelska", "Wrocławska", "Łódzka",
    "Przemysłowa", "Fabryczna", "Składowa", "Magazynowa", "Rzemieślnicza", "Handlowa", "Targowa", "Młyńska",
    "Nadrzeczna", "Wodna", "Mostowa", "Graniczna", "Pocztowa", "Dworcowa", "Stawowa", "Cicha", "Wesoła",
    "Miodowa", "Pszenna", "Żytnia", "Boczna", "Prosta", "Kręta", "Wąska", "Szeroka", "Nowa", "Stara",
    "Moniuszki", "Chopina", "Reymonta", "Prusa", "Konopnickiej", "Orzeszkowej", "Kilińskiego", "Traugutta",
    "Narutowicza", "Norwida", "Wyspiańskiego", "Matejki", "Grunwaldzka", "Armii Krajowej", "Wojska Polskiego",
    "Solidarności", "Niepodległości", "Batorego", "Chrobrego", "Mieszka I", "Kazimierza Wielkiego",
    "Jagiellońska", "Piastowska", "Bohaterów Westerplatte", "Ks. Popiełuszki", "Hallera", "Sikorskiego",
    "Andersa", "Okrzei", "Pułaskiego", "Kochanowskiego", "Skłodowskiej-Curie", "Wyszyńskiego", "Staszica",
    "Kolberga", "Asnyka", "Tuwima", "Broniewskiego", "Paderewskiego", "Słowicza", "Sowia", "Jaskółcza",
    "Orla", "Sokola", "Krucza", "Bociania", "Żurawia", "Łabędzia", "Szpitalna", "Ogrodnicza", "Sadowa"};
// Name, postcode prefix and telephone area code. The prefix has one digit for six large cities
// (Warszawa, Kraków, Łódź, Wrocław, Poznań, Szczecin) and two for the rest, so the digits still to
// be filled in depend on its length: of the five in a Polish postcode, "0" leaves four and "80"
// leaves three. Prefixes are text because "05", "08" and "09" would lose their zero as numbers.
// Neither code identifies a city: "41" stands for six of them, and "58" is the area code of
// Gdańsk, Gdynia and Tczew.
constexpr City kCityList[] = {
    {"Warszawa", "0", "22"}, {"Kraków", "3", "12"}, {"Łódź", "9", "42"}, {"Wrocław", "5", "71"},
    {"Poznań", "6", "61"}, {"Gdańsk", "80", "58"}, {"Szczecin", "7", "91"}, {"Bydgoszcz", "85", "52"},
    {"Lublin", "20", "81"}, {"Białystok", "15", "85"}, {"Katowice", "40", "32"}, {"Gdynia", "81", "58"},
    {"Częstochowa", "42", "34"}, {"Radom", "26", "48"}, {"Toruń", "87", "56"}, {"Kielce", "25", "41"},
    {"Rzeszów", "35", "17"}, {"Gliwice", "44", "32"}, {"Zabrze", "41", "32"}, {"Olsztyn", "10", "89"},
    {"Bielsko-Biała", "43", "33"}, {"Bytom", "41", "32"}, {"Zielona Góra", "65", "68"}, {"Rybnik", "44", "32"},
    {"Ruda Śląska", "41", "32"}, {"Opole", "45", "77"}, {"Tychy", "43", "32"}, {"Gorzów Wielkopolski", "66", "95"},
    {"Elbląg", "82", "55"}, {"Płock", "09", "24"}, {"Dąbrowa Górnicza", "41", "32"}, {"Wałbrzych", "58", "74"},
    {"Włocławek", "87", "54"}, {"Tarnów", "33", "14"}, {"Chorzów", "41", "32"}, {"Koszalin", "75", "94"},
    {"Kalisz", "62", "62"}, {"Legnica", "59", "76"}, {"Grudziądz", "86", "56"}, {"Jaworzno", "43", "32"},
    {"Słupsk", "76", "59"}, {"Jastrzębie-Zdrój", "44", "32"}, {"Nowy Sącz", "33", "18"}, {"Jelenia Góra", "58", "75"},
    {"Siedlce", "08", "25"}, {"Mysłowice", "41", "32"}, {"Konin", "62", "63"}, {"Piła", "64", "67"},
    {"Piotrków Trybunalski", "97", "44"}, {"Inowrocław", "88", "52"}, {"Lubin", "59", "76"}, {"Ostrów Wielkopolski", "63", "62"},
    {"Suwałki", "16", "87"}, {"Stargard", "73", "91"}, {"Gniezno", "62", "61"}, {"Przemyśl", "37", "16"},
    {"Zamość", "22", "84"}, {"Łomża", "18", "86"}, {"Leszno", "64", "65"}, {"Mielec", "39", "17"},
    {"Ełk", "19", "87"}, {"Pruszków", "05", "22"}, {"Tczew", "83", "58"}, {"Skierniewice", "96", "46"},
    {"Sandomierz", "27", "15"}, {"Zakopane", "34", "18"}, {"Kutno", "99", "24"}, {"Sieradz", "98", "43"},
    {"Wieliczka", "32", "12"}, {"Oświęcim", "32", "33"}, {"Bochnia", "32", "14"}, {"Brodnica", "87", "56"}};
// Kinds of business, capitalised as the opening of a company's name, so a brand or a surname can
// follow after a space. The longest, "Przedsiębiorstwo Transportowo-Spedycyjne", has 40 characters
// and takes 41 bytes in UTF-8 because of its "ę"; a limit on the length of a full company name has
// to leave room for it and for what is joined to it.
constexpr std::string_view kTradeList[] = {
    "Przedsiębiorstwo Handlowo-Usługowe", "Przedsiębiorstwo Produkcyjno-Handlowe", "Zakład Usług Remontowo-Budowlanych",
    "Usługi Transportowe", "Firma Handlowa", "Biuro Rachunkowe", "Zakład Stolarski", "Piekarnia", "Hurtownia Spożywcza",
    "Sklep Spożywczo-Przemysłowy", "Zakład Mechaniki Pojazdowej", "Auto-Serwis", "Gabinet Stomatologiczny",
    "Kancelaria Radcy Prawnego", "Apteka", "Kwiaciarnia", "Studio Fryzjerskie", "Zakład Instalacji Sanitarnych",
    "Usługi Elektryczne", "Przedsiębiorstwo Budowlane", "Pracownia Projektowa", "Hurtownia Materiałów Budowlanych",
    "Gospodarstwo Ogrodnicze", "Ferma Drobiu", "Masarnia", "Zakład Poligraficzny", "Agencja Reklamowa",
    "Szkoła Językowa", "Pensjonat", "Restauracja", "Bar", "Kawiarnia", "Hotel", "Przychodnia Weterynaryjna",
    "Salon Meblowy", "Sklep Komputerowy", "Serwis Komputerowy", "Usługi Informatyczne", "Biuro Podróży",
    "Agencja Ubezpieczeniowa", "Przedsiębiorstwo Wielobranżowe", "Zakład Ślusarski", "Tartak", "Skład Opału",
    "Usługi Koparką", "Przedsiębiorstwo Transportowo-Spedycyjne", "Zakład Kamieniarski", "Hurtownia Owoców i Warzyw",
    "Zakład Krawiecki", "Pralnia", "Centrum Medyczne", "Gabinet Fizjoterapii", "Przedszkole Niepubliczne",
    "Firma Sprzątająca", "Ochrona Mienia", "Drukarnia", "Stacja Kontroli Pojazdów", "Warsztat Wulkanizacyjny",
    "Sklep Zoologiczny", "Sklep Wędkarski", "Zakład Blacharsko-Lakierniczy", "Hurtownia Elektryczna"};
// Repeated entries are weights. With an even pick over the thirteen places, "Sp. z o.o." comes up
// three times in thirteen, about 23%, "S.C." twice, and "S.A." once, about 8%. Removing the
// duplicates would make all the forms equally frequent, and adding an entry lowers the share of
// every other.
constexpr std::string_view kLegalFormList[] = {
    "Sp. z o.o.", "Sp. z o.o.", "Sp. z o.o.", "S.C.", "S.C.", "Sp. j.", "Sp. k.", "S.A.", "", "", "", "",
    "Sp. z o.o. Sp. k."};
// First halves of invented brand names, each with a capital letter. They join a second half with
// nothing between: "Bud" and "ex" make "Budex". The 42 beginnings and 30 endings give 1260 pairs,
// so among several thousand companies brand names must repeat and cannot serve as a key.
constexpr std::string_view kBrandStartList[] = {
    "Bud", "Pol", "Mar", "Trans", "Elektro", "Agro", "Euro", "Inter", "Tech", "Med", "Auto", "Metal", "Drew",
    "Stal", "Kom", "Tel", "Eko", "Bio", "Geo", "Hydro", "Termo", "Max", "Super", "Kontra", "Pro", "Uni", "Multi",
    "Mega", "Wik", "Ark", "Jan", "Kas", "Rol", "Las", "Mot", "Mir", "Sław", "Graf", "Info", "Dom", "Art", "Star"};
// Second halves, in lower case because they continue a word. Many stems, such as "pol", "bud" and
// "max", are also in kBrandStartList, so an independent pick of the two halves can double one, as
// in "Polpol". A caller that does not want this has to compare the halves without regard to case.
constexpr std::string_view kBrandEndList[] = {
    "ex", "pol", "mar", "bud", "tech", "med", "trans", "rol", "stal", "net", "sat", "tel", "ix", "ax", "on",
    "ik", "mix", "land", "plast", "gaz", "kom", "serwis", "lux", "max", "vit", "dom", "tex", "met", "car", "art"};
// Domains alone, without the "@". The part before it has to come from elsewhere, and if it is made
// from a name, the Polish letters must be turned into plain ones for an ordinary ASCII address:
// "Łukasz" becomes "lukasz".
constexpr std::string_view kMailDomainList[] = {
    "wp.pl", "o2.pl", "onet.pl", "interia.pl", "gmail.com", "op.pl", "poczta.fm", "vp.pl", "tlen.pl", "gazeta.pl"};
// Each good carries its unit, VAT rate and median price, and the three belong together: 95 is the
// price of a tonne of sand, 0.35 that of one kWh of gas. The rate is text, since besides "23", "8"
// and "5" there are "zw" and "np", which do not parse as numbers and add no tax to the net amount.
// Prices run from 0.18 to 6500, so a spread around the median has to be a factor: plus or minus 5
// złoty would hardly move a laptop and would make a leaflet's price negative.
constexpr Good kGoodList[] = {
    {"Papier ksero", "ryza", "23", 22}, {"Toner do drukarki", "szt.", "23", 240}, {"Segregator", "szt.", "23", 9},
    {"Długopis", "szt.", "23", 3}, {"Koperta", "opak.", "23", 18}, {"Teczka wiązana", "szt.", "23", 2.5},
    {"Zszywacz", "szt.", "23", 35}, {"Kalkulator", "szt.", "23", 60}, {"Krzesło biurowe", "szt.", "23", 450},
    {"Biurko", "szt.", "23", 900}, {"Monitor", "szt.", "23", 850}, {"Laptop", "szt.", "23", 3600},
    {"Mysz komputerowa", "szt.", "23", 45}, {"Klawiatura", "szt.", "23", 90}, {"Dysk SSD", "szt.", "23", 320},
    {"Kabel sieciowy", "m", "23", 2.2}, {"Przewód YDY 3x2,5", "m", "23", 5.8}, {"Gniazdo podtynkowe", "szt.", "23", 14},
    {"Wyłącznik nadprądowy", "szt.", "23", 28}, {"Cement portlandzki", "worek", "23", 24},
    {"Pustak ceramiczny", "szt.", "23", 7.5}, {"Bloczek betonowy", "szt.", "23", 6}, {"Piasek płukany", "t", "23", 95},
    {"Stal zbrojeniowa", "kg", "23", 4.6}, {"Płyta gipsowo-kartonowa", "szt.", "23", 29},
    {"Farba emulsyjna", "l", "23", 19}, {"Klej do płytek", "worek", "23", 38}, {"Płytki ceramiczne", "m2", "23", 65},
    {"Wełna mineralna", "m2", "23", 17}, {"Styropian fasadowy", "m3", "23", 260}, {"Deska sosnowa", "m3", "23", 1650},
    {"Blacha trapezowa", "m2", "23", 36}, {"Rura PCV", "m", "23", 12}, {"Zawór kulowy", "szt.", "23", 32},
    {"Olej silnikowy", "l", "23", 38}, {"Filtr oleju", "szt.", "23", 32}, {"Opona letnia", "szt.", "23", 390},
    {"Klocki hamulcowe", "kpl.", "23", 160}, {"Akumulator", "szt.", "23", 420}, {"Olej napędowy", "l", "23", 6.3},
    {"Benzyna Pb95", "l", "23", 6.1}, {"Gaz LPG", "l", "23", 3}, {"Mąka pszenna", "kg", "5", 2.9},
    {"Cukier biały", "kg", "5", 4.2}, {"Masło", "kg", "5", 34}, {"Mleko", "l", "5", 3.6}, {"Jaja", "szt.", "5", 0.9},
    {"Ser żółty", "kg", "5", 32}, {"Szynka wieprzowa", "kg", "5", 38}, {"Kiełbasa", "kg", "5", 27},
    {"Ziemniaki", "kg", "5", 2.1}, {"Jabłka", "kg", "5", 3.4}, {"Pomidory", "kg", "5", 9}, {"Kawa ziarnista", "kg", "23", 75},
    {"Herbata", "opak.", "23", 12}, {"Woda mineralna", "zgrz.", "5", 13}, {"Środek czystości", "szt.", "23", 14},
    {"Ręcznik papierowy", "opak.", "23", 21}, {"Worki na śmieci", "rolka", "23", 8}, {"Rękawice robocze", "para", "23", 7},
    {"Usługa transportowa", "usł.", "23", 650}, {"Transport krajowy", "km", "23", 4.2},
    {"Prowadzenie ksiąg rachunkowych", "mies.", "23", 900}, {"Obsługa kadrowo-płacowa", "mies.", "23", 350},
    {"Sporządzenie deklaracji", "usł.", "23", 150}, {"Doradztwo podatkowe", "godz.", "23", 250},
    {"Usługa informatyczna", "godz.", "23", 140}, {"Abonament serwisowy", "mies.", "23", 300},
    {"Robocizna", "godz.", "23", 85}, {"Montaż instalacji", "usł.", "23", 1800}, {"Naprawa pojazdu", "usł.", "23", 700},
    {"Przegląd techniczny", "usł.", "23", 99}, {"Wynajem lokalu", "mies.", "23", 3200}, {"Czynsz", "mies.", "zw", 1500},
    {"Energia elektryczna", "kWh", "23", 0.95}, {"Gaz ziemny", "kWh", "23", 0.35}, {"Woda i ścieki", "m3", "8", 14},
    {"Wywóz odpadów", "usł.", "8", 240}, {"Usługa hotelowa", "doba", "8", 260}, {"Usługa gastronomiczna", "usł.", "8", 120},
    {"Szkolenie BHP", "os.", "zw", 180}, {"Kurs języka angielskiego", "godz.", "zw", 90}, {"Badanie lekarskie", "os.", "zw", 120},
    {"Ubezpieczenie OC", "usł.", "zw", 1400}, {"Opłata pocztowa", "szt.", "np", 8.5}, {"Usługa kurierska", "szt.", "23", 19},
    {"Projekt budowlany", "usł.", "23", 6500}, {"Kosztorys", "usł.", "23", 900}, {"Usługa koparką", "godz.", "23", 190},
    {"Koszenie trawy", "m2", "8", 0.6}, {"Sprzątanie biura", "mies.", "23", 1100}, {"Ochrona obiektu", "mies.", "23", 4200},
    {"Druk ulotek", "szt.", "23", 0.18}, {"Wizytówki", "opak.", "23", 45}, {"Baner reklamowy", "m2", "23", 60},
    {"Licencja oprogramowania", "szt.", "23", 1200}, {"Hosting", "rok", "23", 350}, {"Domena internetowa", "rok", "23", 99},
    {"Kwiaty cięte", "szt.", "8", 6}, {"Karma dla psa", "kg", "8", 14}, {"Nawóz", "kg", "8", 4.5}, {"Pasza", "t", "8", 1450},
    {"Drewno opałowe", "mp", "8", 330}, {"Węgiel kamienny", "t", "23", 1300}, {"Pellet drzewny", "t", "8", 1600}};
// Additions to a good's name, not matched to the goods: an independent pick may give milk a tyre
// size. The months here are in the nominative, "styczeń", unlike those in kMonthList. Decimals are
// written with a comma, as in "0,5 l" and "12,5 mm", so a text holding such a variant needs
// quoting in a comma-separated file.
constexpr std::string_view kGoodVariantList[] = {
    "A4", "A3", "80 g", "biały", "czarny", "niebieski", "szary", "duży", "mały", "standard", "premium", "ekonomiczny",
    "zestaw", "typ I", "typ II", "kl. I", "kl. II", "25 kg", "10 l", "5 l", "1 kg", "500 g", "0,5 l", "1,5 l",
    "fi 20", "fi 32", "fi 50", "10 mm", "12,5 mm", "gr. 5 cm", "gr. 10 cm", "DN15", "DN25", "5W30", "10W40",
    "195/65 R15", "205/55 R16", "przód", "tył", "komplet", "luz", "paleta", "z montażem", "bez montażu",
    "wg zlecenia", "wg umowy", "za okres", "styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec",
    "sierpień", "wrzesień", "październik", "listopad", "grudzień", "ekspres", "etap I", "etap II", "dodatkowe"};
// Openings of a description, in the nominative and with a capital letter. An entry of kObjectList
// follows after a space: "Zakup" and "materiałów biurowych" make "Zakup materiałów biurowych". The
// last four entries, from "Zaliczka na poczet" on, are unfinished phrases and cannot stand without
// an object, so a description made of the action alone cannot draw on the whole list.
constexpr std::string_view kActionList[] = {
    "Zakup", "Dostawa", "Sprzedaż", "Naprawa", "Serwis", "Wymiana", "Montaż", "Demontaż", "Przegląd", "Wynajem",
    "Dzierżawa", "Transport", "Przewóz", "Usługa", "Przygotowanie", "Wykonanie", "Konsultacja", "Obsługa",
    "Modernizacja", "Remont", "Malowanie", "Czyszczenie", "Odbiór", "Utylizacja", "Konserwacja", "Projekt",
    "Opracowanie", "Sporządzenie", "Rozliczenie", "Korekta", "Refaktura", "Zwrot", "Pośrednictwo", "Szkolenie",
    "Audyt", "Inwentaryzacja", "Zaliczka na poczet", "Rata za", "Opłata za", "Prowizja od"};
// What an action is done to, in the genitive, singular or plural, and in lower case since it
// stands inside the phrase. A new entry has to be in the genitive too: after "Naprawa" comes
// "samochodu osobowego", and the dictionary form "samochód osobowy" would make a broken sentence.
constexpr std::string_view kObjectList[] = {
    "materiałów biurowych", "sprzętu komputerowego", "instalacji elektrycznej", "instalacji wodno-kanalizacyjnej",
    "dachu budynku gospodarczego", "samochodu dostawczego", "samochodu osobowego", "wózka widłowego",
    "maszyny pakującej", "linii produkcyjnej", "pieca centralnego ogrzewania", "kotłowni", "klimatyzacji",
    "oświetlenia hali", "ogrodzenia posesji", "elewacji budynku", "pomieszczeń biurowych", "magazynu",
    "placu manewrowego", "parkingu", "sieci komputerowej", "serwera", "oprogramowania księgowego",
    "strony internetowej", "materiałów reklamowych", "towaru handlowego", "artykułów spożywczych",
    "artykułów chemicznych", "odzieży roboczej", "środków ochrony osobistej", "paliwa", "części zamiennych",
    "opon zimowych", "opon letnich", "mebli biurowych", "wyposażenia kuchni", "drewna konstrukcyjnego",
    "materiałów budowlanych", "kruszywa", "stali zbrojeniowej", "elementów stalowych", "palet drewnianych",
    "opakowań kartonowych", "odpadów komunalnych", "odpadów budowlanych", "dokumentacji technicznej",
    "dokumentacji księgowej", "deklaracji VAT", "sprawozdania finansowego", "listy płac", "umów zleceń",
    "wniosku o dofinansowanie", "kosztorysu inwestorskiego", "przyłącza gazowego", "przyłącza energetycznego",
    "wodomierza", "licznika energii", "kasy fiskalnej", "terminala płatniczego", "drukarki fiskalnej",
    "alarmu", "monitoringu wizyjnego", "bramy wjazdowej", "drzwi wejściowych", "okien PCV", "posadzki",
    "schodów zewnętrznych", "zieleni wokół budynku", "lokalu użytkowego", "powierzchni magazynowej",
    "sali konferencyjnej", "noclegów dla pracowników", "posiłków regeneracyjnych", "szkolenia okresowego BHP",
    "badań okresowych pracowników", "polisy ubezpieczeniowej", "leasingu operacyjnego", "kredytu obrotowego",
    "usług telekomunikacyjnych", "abonamentu internetowego", "energii elektrycznej", "gazu ziemnego",
    "wody i odprowadzania ścieków", "ochrony fizycznej obiektu", "usług porządkowych", "usług kurierskich",
    "przesyłek pocztowych", "tłumaczenia dokumentów", "usług prawnych", "obsługi kadrowej"};
// Places with their own preposition, "w", "na" or "u", and the noun already in the case it asks
// for. They are added after a space and nothing else: "Naprawa samochodu osobowego w warsztacie".
// A preposition supplied by the caller would stand there twice.
constexpr std::string_view kPlaceList[] = {
    "w siedzibie firmy", "w magazynie centralnym", "w oddziale terenowym", "na budowie", "w hali produkcyjnej",
    "w sklepie firmowym", "w punkcie sprzedaży", "w biurze zarządu", "na placu składowym", "w warsztacie",
    "u klienta", "na terenie zakładu", "w lokalu przy ulicy", "w budynku administracyjnym", "w filii",
    "w pomieszczeniach socjalnych", "w serwerowni", "na parkingu firmowym", "w stołówce", "w recepcji"};
// Every entry ends in "nr", without a space after it, so a document number has to follow, with the
// space added by the caller: "wg oferty nr 15". Used alone, a ground would leave the description
// cut off.
constexpr std::string_view kGroundList[] = {
    "zgodnie z umową nr", "na podstawie zamówienia nr", "wg oferty nr", "zgodnie z protokołem odbioru nr",
    "wg zlecenia nr", "na podstawie aneksu nr", "zgodnie z kosztorysem nr", "wg specyfikacji nr",
    "do umowy ramowej nr", "w ramach gwarancji nr", "na podstawie reklamacji nr", "zgodnie z harmonogramem nr"};
// Complete sentences with a capital letter and a full stop, to be added after a description or to
// stand alone. Full stops also occur inside, as in "art. 43 ust. 1", and one remark has a comma,
// so sentences cannot be got back by splitting a joined text at these signs.
constexpr std::string_view kRemarkList[] = {
    "Płatność w dwóch ratach.", "Termin płatności uzgodniony telefonicznie.", "Korekta ceny jednostkowej.",
    "Faktura wystawiona na wniosek klienta.", "Towar odebrany osobiście.", "Dostawa częściowa, reszta w przyszłym tygodniu.",
    "Rabat handlowy udzielony zgodnie z ustaleniami.", "Mechanizm podzielonej płatności.", "Odwrotne obciążenie.",
    "Zwolnienie z VAT na podstawie art. 43 ust. 1 ustawy.", "Kwota do zapłaty pomniejszona o zaliczkę.",
    "Duplikat wystawiony z powodu utraty oryginału.", "Dokument wprowadzony z opóźnieniem.",
    "Do wyjaśnienia z księgową.", "Zapłacono kartą przy odbiorze.", "Kompensata z należnościami.",
    "Koszt dotyczy poprzedniego okresu.", "Rozliczenie kosztów podróży służbowej.", "Materiały zużyte w całości.",
    "Sprzęt przyjęty na stan środków trwałych.", "Niezgodność ilości stwierdzona przy przyjęciu.",
    "Faktura do opłacenia z rachunku pomocniczego.", "Wymaga akceptacji kierownika.", "Zaksięgowano w koszty.",
    "Zapłata potrącona z kaucji.", "Nota odsetkowa za opóźnienie w płatności.", "Wezwanie do zapłaty wysłane.",
    "Klient prosi o przesłanie faktury pocztą.", "Faktura przesłana drogą elektroniczną.", "Przelew zwrotny."};
// Calendar order matters here: month m is at index m - 1, so 5 gives index 4, "maja". The genitive
// is the form that follows a day's number, as in "3 maja"; a month standing alone needs the
// nominative. Twelve entries have to remain, or an index computed from a date would miss or run
// past the end.
constexpr std::string_view kMonthList[] = {
    "stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września", "października",
    "listopada", "grudnia"};
// Names of operations, complete as they are. Those that concern a document or a contractor already
// name it in the genitive, "Usunięcie dokumentu", so nothing from kObjectList is to be added, and
// any number or name of the thing concerned goes in separately.
constexpr std::string_view kLogActionList[] = {
    "Logowanie", "Wylogowanie", "Dodanie dokumentu", "Zmiana dokumentu", "Usunięcie dokumentu", "Wydruk dokumentu",
    "Księgowanie", "Cofnięcie księgowania", "Import wyciągu bankowego", "Eksport JPK", "Zamknięcie miesiąca",
    "Kopia bezpieczeństwa", "Zmiana kontrahenta", "Dodanie kontrahenta", "Rozliczenie płatności",
    "Wysłanie e-maila", "Zmiana uprawnień", "Naliczenie płac", "Wydruk rejestru VAT", "Przeliczenie sald"};
// Titles carry their own gender: "Księgowa", "Asystentka" and "Sekretarka" are women's forms,
// "Młodszy księgowy" and "Starszy księgowy" men's. A title chosen apart from the first name can
// therefore disagree with it.
constexpr std::string_view kJobTitleList[] = {
    "Księgowa", "Główna księgowa", "Samodzielna księgowa", "Specjalista ds. kadr i płac", "Asystentka",
    "Kierownik biura", "Doradca podatkowy", "Referent", "Stażystka", "Informatyk", "Specjalista ds. VAT",
    "Młodszy księgowy", "Starszy księgowy", "Sekretarka", "Kierowca", "Sprzątaczka"};

} // namespace

// The included header declares these spans extern, and that gives them external linkage; a const
// at namespace scope would otherwise be local to this file and its users would not link. Each span
// takes its length from its array, so no count has to be kept in step. The spans are
// constant-initialised over arrays of static storage, so they are valid before any dynamic
// initialisation runs and stay so to the end of the program.
const std::span<const std::string_view> kMaleNames = kMaleNameList;
const std::span<const std::string_view> kFemaleNames = kFemaleNameList;
const std::span<const std::string_view> kSurnames = kSurnameList;
const std::span<const std::string_view> kStreets = kStreetList;
// The span shows the same City records, not copies, and their fields are views of string literals.
// A copy of a City therefore stays valid for the whole run without owning any text.
const std::span<const City> kCities = kCityList;
const std::span<const std::string_view> kTrades = kTradeList;
const std::span<const std::string_view> kLegalForms = kLegalFormList;
const std::span<const std::string_view> kBrandStarts = kBrandStartList;
const std::span<const std::string_view> kBrandEnds = kBrandEndList;
const std::span<const std::string_view> kMailDomains = kMailDomainList;
// An index is only a position in the list, not an identity: inserting a good in the middle shifts
// all that follow, and any change of length alters what a pick by remainder returns. Data
// generated from a fixed seed will differ after such an edit, and timings taken on it are then not
// directly comparable.
const std::span<const Good> kGoods = kGoodList;
const std::span<const std::string_view> kGoodVariants = kGoodVariantList;
const std::span<const std::string_view> kActions = kActionList;
const std::span<const std::string_view> kObjects = kObjectList;
const std::span<const std::string_view> kPlaces = kPlaceList;
const std::span<const std::string_view> kGrounds = kGroundList;
const std::span<const std::string_view> kRemarks = kRemarkList;
const std::span<const std::string_view> kMonths = kMonthList;
const std::span<const std::string_view> kLogActions = kLogActionList;
const std::span<const std::string_view> kJobTitles = kJobTitleList;

} // namespace qx::bench::words
