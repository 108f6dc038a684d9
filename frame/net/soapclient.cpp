/*
 * Calls SOAP 1.1 services over HTTP with libcurl and turns their encoded answers into plain
 * structures. Each service method names its operation, arguments and return element; the call is
 * written as an envelope, posted, checked for the expected response and read field by field. Nil
 * texts become missing values, while a missing field, a bad number, a fault or a transport error
 * throws, so a caller gets a whole result or an exception. The flag an endpoint points to lets
 * another thread break a call off.
 */
#include "frame/net/soapclient.h"

#include "controls/core/filestreams.h"
#include "controls/core/qxnetsettings.h"
#include "platform/base/error.h"
#include "platform/base/paths.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "platform/xml/document.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <mutex>

namespace qx::frame {

namespace {

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kInstanceNs = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchemaNs = "http://www.w3.org/2001/XMLSchema";
// The services are told apart by the namespace of the operation's element.
constexpr const char* kServicesHost = "http://www.velmora.pl";
const std::string kMessageFeedNs = std::string(kServicesHost) + "/webservices/MessageFeed";
const std::string kParametersNs = std::string(kServicesHost) + "/webservices/Parameters";
const std::string kFXRatesNs = std::string(kServicesHost) + "/webservices/FXRates";
// The whole answer is held in memory before it is parsed; this bounds it to 16777216 bytes.
constexpr std::size_t kMaxAnswer = 16 * 1024 * 1024;

[[noreturn]] void fail(HRESULT hr, const std::string& text)
{
    throw qx::base::Error(hr, "Usługi internetowe: " + text);
}

// curl's global set-up has to come before its other use, and two workers may make their first
// calls at the same moment; call_once makes the second wait for the first.
void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by post and its two curl callbacks; it has to outlast curl_easy_perform, which holds
// pointers to it.
struct Transfer {
    std::string answer;
    bool tooLong = false;
    const std::atomic<bool>* stop = nullptr;
};

// curl hands over the answer in pieces, and taking less than was offered makes it break off. With
// 16777000 bytes held, a piece of 216 just fits and one of 217 is refused.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.answer.size() + size * count > kMaxAnswer) {
        transfer.tooLong = true;
        return 0;
    }
    transfer.answer.append(data, size * count);
    return size * count;
}

// A result other than 0 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. Without a flag
// the call runs to its end or its timeout.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.stop && transfer.stop->load() ? 1 : 0;
}

std::string post(const SoapEndpoint& endpoint, const std::string& body)
{
    if (endpoint.address.empty()) fail(E_FAIL, "nie podano adresu serwisu.");
    ensureCurl();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) fail(E_OUTOFMEMORY, "nie można przygotować połączenia.");
    // The service is named by the namespace in the body, so the action is sent empty. The content
    // type replaces the form type curl would give a POST.
    curl_slist* headers = curl_slist_append(nullptr, "SOAPAction: \"\"");
    headers = curl_slist_append(headers, "Content-Type: text/xml");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
    Transfer transfer;
    transfer.stop = endpoint.stop;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, endpoint.address.c_str());
    // Other schemes that curl may know, such as file, are refused for the configured address.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // A file named here replaces curl's default list of authorities; the checks of certificate and
    // host name stay switched on.
    if (const std::string authority = qx::controls::GetQxNetTestCertificateFile(); !authority.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, authority.c_str());
    // Calls run on several threads, where curl must not use signals for its timeouts.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole call, from the name lookup to the last byte; curl takes 0 as no
    // limit.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(endpoint.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    // curl keeps only this pointer, so body has to stay unchanged until curl_easy_perform returns.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // curl leaves the progress callback uncalled by default; without this line the stop flag would
    // have no effect.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(handle);
    // The order matters: timeout and abort give the caller codes of their own, and tooLong has to
    // come before the general case, because curl reports a refused piece as a write error.
    if (code == CURLE_OPERATION_TIMEDOUT) fail(E_SOAP_TIMEOUT, "serwis nie odpowiedział w wyznaczonym czasie.");
    if (code == CURLE_ABORTED_BY_CALLBACK) fail(E_ABORT, "połączenie przerwano.");
    if (transfer.tooLong) fail(E_FAIL, "odpowiedź serwisu jest zbyt długa.");
    if (code != CURLE_OK) fail(E_FAIL, std::string("nie można połączyć się z serwisem (") + curl_easy_strerror(code) + ").");
    // curl follows redirects only when asked, so a 301 fails here like a 404.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A SOAP fault comes with status 500; its body says no more than that the call failed.
    if (status != 200) fail(E_FAIL, "serwis odpowiedział błędem HTTP " + std::to_string(status) + ".");
    // The answer is a member of a local object, which a plain return would copy, so it is moved
    // out.
    return std::move(transfer.answer);
}

std::string envelope(const std::string& serviceNamespace, const std::string& operation,
                     const std::vector<SoapArgument>& arguments)
{
    qx::xml::Document document;
    auto root = document.createElement("soap:Envelope", kEnvelopeNs);
    root.setAttribute("xmlns:xsi", kInstanceNs);
    // The xsd prefix occurs only inside type values such as xsd:int, so it needs a declaration
    // written out by hand.
    root.setAttribute("xmlns:xsd", kSchemaNs);
    root.setAttribute("xmlns:soapenc", kEncodingNs);
    document.setRoot(root);
    auto body = root.appendChild(document.createElement("soap:Body", kEnvelopeNs));
    body.setAttribute("soap:encodingStyle", kEncodingNs, kEnvelopeNs);
    auto call = body.appendChild(document.createElement("snp:" + operation, serviceNamespace));
    for (const SoapArgument& argument : arguments) {
        auto element = call.appendChild(document.createElement(argument.name));
        // A number goes before a text, and an argument with neither is sent as nil. An empty text
        // is still sent as an xsd:string, so the service can tell it from a missing one. A
        // startMessageId of 42 becomes an element of type xsd:int with the text 42.
        if (argument.number) {
            element.setAttribute("xsi:type", "xsd:int", kInstanceNs);
            element.setText(std::to_string(*argument.number));
        } else if (argument.text) {
            element.setAttribute("xsi:type", "xsd:string", kInstanceNs);
            element.setText(*argument.text);
        } else {
            element.setAttribute("xsi:nil", "1", kInstanceNs);
        }
    }
    return document.serialize();
}

// Leaves out white space and comments between elements, so an indented answer reads like a compact
// one.
std::vector<qx::xml::Node> elementsOf(const qx::xml::Node& node)
{
    std::vector<qx::xml::Node> elements;
    for (const auto& child : node.children())
        if (child.type() == qx::xml::NodeType::Element) elements.push_back(child);
    return elements;
}

// SOAP encoding may answer a value by reference (href="#id") to an element elsewhere in the body.
qx::xml::Node resolved(const qx::xml::Node& node)
{
    // The reference #id1 leads to the first element whose id is id1; an element without such a
    // reference is its own value. Only one step is followed.
    const auto reference = node.attribute("href");
    if (!reference || !reference->starts_with('#')) return node;
    const std::string id = reference->substr(1);
    for (const auto& candidate : node.document().elementsByTagName("*"))
        if (candidate.attribute("id") == id) return candidate;
    fail(E_FAIL, "odpowiedź serwisu odwołuje się do brakującej wartości.");
}

bool isNil(const qx::xml::Node& node)
{
    // The attribute is matched by its local name, so the prefix and namespace the service uses for
    // it do not matter.
    const auto nil = node.selectSingleNode("@*[local-name()='nil']");
    return nil && (nil.text() == "1" || nil.text() == "true");
}

// The name is compared before the reference is followed, because the element it leads to may be
// named otherwise. A missing field fails, while a nil one is returned for the caller to judge.
qx::xml::Node field(const qx::xml::Node& structure, const std::string& name)
{
    for (const auto& child : elementsOf(structure))
        if (child.localName() == name) return resolved(child);
    fail(E_FAIL, "w odpowiedzi serwisu brak pola „" + name + "”.");
}

// Keeps nil apart from an empty element: the first gives no value, the second an empty text.
SoapText textOf(const qx::xml::Node& node)
{
    if (isNil(node)) return std::nullopt;
    return node.text();
}

// An xsd:int as a long, an xsd:decimal as a double.
template <class T>
T numberAs(const qx::xml::Node& node)
{
    const std::string text = node.text();
    T value = 0;
    // from_chars ignores the locale and takes neither leading blanks nor a plus sign, and the
    // whole text has to be used up. So 42 is read, while +42, 42 with a blank after it and the
    // decimal 3,97 fail. An empty or out-of-range number fails too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        fail(E_FAIL, "pole „" + node.localName() + "” odpowiedzi serwisu nie jest liczbą.");
    return value;
}

long numberOf(const qx::xml::Node& node) { return numberAs<long>(node); }
double decimalOf(const qx::xml::Node& node) { return numberAs<double>(node); }

// The four spellings are those of xsd:boolean; anything else, such as True or an empty text,
// fails.
bool truthOf(const qx::xml::Node& node)
{
    const std::string text = node.text();
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    fail(E_FAIL, "pole „" + node.localName() + "” odpowiedzi serwisu nie jest wartością logiczną.");
}

// The items of an encoded array; a nil array has none.
std::vector<qx::xml::Node> itemsOf(const qx::xml::Node& array)
{
    // Items may be references as well, so each is resolved by itself; the order of the answer is
    // kept.
    std::vector<qx::xml::Node> items;
    if (isNil(array)) return items;
    for (const auto& item : elementsOf(array)) items.push_back(resolved(item));
    return items;
}

ParametersService::Version versionOf(const qx::xml::Node& node)
{
    return {textOf(field(node, "internal")), textOf(field(node, "official"))};
}

// The return element of an answer to the operation.
qx::xml::Node returnOf(const std::string& answer, const std::string& operation, const std::string& returnName)
{
    qx::xml::Document document;
    try {
        document = qx::xml::Document::parse(answer);
    } catch (const qx::base::Error& e) {
        fail(E_FAIL, std::string("odpowiedź serwisu nie jest poprawnym dokumentem XML. ") + e.what());
    }
    const auto root = document.root();
    // The SOAP 1.1 namespace is required, whatever the prefix, so a 1.2 envelope is refused.
    if (!root || root.localName() != "Envelope" || root.namespaceUri() != kEnvelopeNs)
        fail(E_FAIL, "odpowiedź serwisu nie jest kopertą SOAP.");
    qx::xml::Node body;
    for (const auto& child : elementsOf(root))
        if (child.localName() == "Body" && child.namespaceUri() == kEnvelopeNs) body = child;
    const auto parts = body ? elementsOf(body) : std::vector<qx::xml::Node>();
    if (parts.empty()) fail(E_FAIL, "odpowiedź serwisu jest pusta.");
    // The response has to be the first element of the body; elements that references point to may
    // follow it. A fault sent with status 200 gets this far and is tested first, for a message of
    // its own. For ping the expected name is pingResponse.
    if (parts.front().localName() == "Fault") fail(E_FAIL, "serwis zgłosił błąd.");
    if (parts.front().localName() != operation + "Response")
        fail(E_FAIL, "serwis odpowiedział na inne pytanie niż " + operation + ".");
    return field(parts.front(), returnName);
}

// The last answer with the messages, as it came, for whoever looks into what the service sent: in
// the program's state folder, replaced at each call. A file that cannot be written is passed over.
void keepMessagesAnswer(const std::string& answer)
{
    try {
        const auto stream = qx::com::createMemoryStream(
            std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
        if (!qx::controls::StreamToFile(stream.get(),
                                        qx::base::applicationFolder(qx::base::XdgFolder::State) / "Msg.xml"))
            qx::com::takeErrorInfo();
    } catch (const qx::base::Error&) {
    }
}

} // namespace

// The address is read anew for each endpoint. The flag is not owned and has to outlive every call
// made with the endpoint.
SoapEndpoint CurrentSoapEndpoint(const std::atomic<bool>* stop)
{
    SoapEndpoint endpoint;
    endpoint.address = qx::controls::GetQxNetAddress();
    endpoint.stop = stop;
    return endpoint;
}

// Works from the inside out: envelope, post, returnOf. The node returned is the return element
// with its reference already followed.
qx::xml::Node CallSoap(const SoapEndpoint& endpoint, const std::string& serviceNamespace, const std::string& operation,
                       const std::vector<SoapArgument>& arguments, const std::string& returnName)
{
    return returnOf(post(endpoint, envelope(serviceNamespace, operation, arguments)), operation, returnName);
}

namespace MessageFeedService {

// The values fill Response by position, so their order has to follow its declaration; in the
// answer the fields may come in any order.
Response CMessageFeedServiceT::ping(const SoapText& nip, const SoapText& code)
{
    const auto answer = CallSoap(endpoint_, kMessageFeedNs, "ping", {{"NIP", nip, {}}, {"code", code, {}}}, "pingReturn");
    return {numberOf(field(answer, "lastMessageId")), truthOf(field(answer, "validUser")),
            numberOf(field(answer, "delay"))};
}

std::vector<Message> CMessageFeedServiceT::getMessages(const SoapText& nip, const SoapText& code, long startMessageId)
{
    // The steps of CallSoap are taken one by one here, because the raw text is needed between
    // them.
    const std::string raw =
        post(endpoint_, envelope(kMessageFeedNs, "getMessages",
                                 {{"NIP", nip, {}}, {"code", code, {}}, {"startMessageId", {}, startMessageId}}));
    // Kept before it is parsed, so that an answer which cannot be read is there to look at too.
    keepMessagesAnswer(raw);
    const auto answer = returnOf(raw, "getMessages", "getMessagesReturn");
    std::vector<Message> messages;
    // One bad item throws and the whole list is given up, so no caller works with a part of the
    // messages.
    for (const auto& item : itemsOf(answer)) {
        Message message;
        message.id = numberOf(field(item, "id"));
        message.category = numberOf(field(item, "category"));
        // The date stays text; the update worker turns it into a date when it stores the message.
        message.date = field(item, "date").text();
        const auto sender = field(item, "sender");
        message.sender = {numberOf(field(sender, "type")), textOf(field(sender, "NIP")), textOf(field(sender, "user"))};
        message.recipient = textOf(field(item, "recipient"));
        message.text = textOf(field(item, "text"));
        message.title = textOf(field(item, "title"));
        for (const auto& attachment : itemsOf(field(item, "attachments")))
            message.attachments.push_back({textOf(field(attachment, "name")), textOf(field(attachment, "URL"))});
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace MessageFeedService

namespace ParametersService {

Version CParametersServiceT::getLatestVersion()
{
    return versionOf(CallSoap(endpoint_, kParametersNs, "getLatestVersion", {}, "getLatestVersionReturn"));
}

Version CParametersServiceT::getLatestPayVersion()
{
    return versionOf(CallSoap(endpoint_, kParametersNs, "getLatestPayVersion", {}, "getLatestPayVersionReturn"));
}

SoapText CParametersServiceT::getParametersVersion()
{
    return textOf(CallSoap(endpoint_, kParametersNs, "getParametersVersion", {}, "getParametersVersionReturn"));
}

SoapText CParametersServiceT::getParameters()
{
    return textOf(CallSoap(endpoint_, kParametersNs, "getParameters", {}, "getParametersReturn"));
}

} // namespace ParametersService

namespace FXRatesService {

SoapText CFXRatesServiceT::getLastUpdateDate(const SoapText& provider)
{
    return textOf(
        CallSoap(endpoint_, kFXRatesNs, "getLastUpdateDate", {{"provider", provider, {}}}, "getLastUpdateDateReturn"));
}

namespace {

// The amounts need a decimal point, as in 4.2150. A nil amount fails, while a nil symbol only
// gives no value.
Rate rateOf(const qx::xml::Node& node)
{
    return {textOf(field(node, "symbol")), decimalOf(field(node, "buy")), decimalOf(field(node, "sell")),
            decimalOf(field(node, "average"))};
}

// The date is taken as it stands, without a nil test or a check of its form. A nil list of rates
// gives a table without rates.
Table tableOf(const qx::xml::Node& node)
{
    Table table{textOf(field(node, "provider")), textOf(field(node, "symbol")), textOf(field(node, "description")),
                field(node, "date").text(), {}};
    for (const auto& rate : itemsOf(field(node, "rates"))) table.rates.push_back(rateOf(rate));
    return table;
}

// T is deduced from a function pointer. A lambda does not convert to one during deduction, so
// callers put a plus in front of it.
template <class T>
std::vector<T> arrayOf(const qx::xml::Node& array, T (*item)(const qx::xml::Node&))
{
    std::vector<T> items;
    for (const auto& node : itemsOf(array)) items.push_back(item(node));
    return items;
}

} // namespace

// The date is a plain string, so unlike the provider and the currency it cannot be sent as nil; an
// empty one goes out as an empty text.
Rate CFXRatesServiceT::getRate(const SoapText& provider, const SoapText& currency, const std::string& date)
{
    return rateOf(CallSoap(endpoint_, kFXRatesNs, "getRate",
                           {{"provider", provider, {}}, {"currency", currency, {}}, {"date", date, {}}}, "getRateReturn"));
}

std::vector<Rate> CFXRatesServiceT::getRates(const SoapText& provider, const std::string& from, const std::string& to)
{
    // The return element is getRates3Return, not the operation's name plus Return as in the other
    // calls; returnOf looks for exactly this name.
    return arrayOf(CallSoap(endpoint_, kFXRatesNs, "getRates",
                            {{"provider", provider, {}}, {"from", from, {}}, {"to", to, {}}}, "getRates3Return"),
                   rateOf);
}

Table CFXRatesServiceT::getTable(const SoapText& provider, const std::string& date)
{
    return tableOf(
        CallSoap(endpoint_, kFXRatesNs, "getTable", {{"provider", provider, {}}, {"date", date, {}}}, "getTableReturn"));
}

// Each table reads its own list of rates, so a single bad rate in one table fails the whole
// answer.
std::vector<Table> CFXRatesServiceT::getTables(const SoapText& provider, const std::string& from, const std::string& to)
{
    return arrayOf(CallSoap(endpoint_, kFXRatesNs, "getTables",
                            {{"provider", provider, {}}, {"from", from, {}}, {"to", to, {}}}, "getTablesReturn"),
                   tableOf);
}

// The items are bare texts, not structures, so each is read directly, without looking for fields.
std::vector<std::string> CFXRatesServiceT::getProviders()
{
    return arrayOf(CallSoap(endpoint_, kFXRatesNs, "getProviders", {}, "getProvidersReturn"),
                   +[](const qx::xml::Node& node) { return node.text(); });
}

std::vector<Currency> CFXRatesServiceT::getCurrencies(const SoapText& provider)
{
    return arrayOf(CallSoap(endpoint_, kFXRatesNs, "getCurrencies", {{"provider", provider, {}}}, "getCurrenciesReturn"),
                   +[](const qx::xml::Node& node) {
                       // Filled by position, like Response. The units have to be a whole number:
                       // 100 is read and 1.5 fails.
                       return Currency{textOf(field(node, "symbol")), textOf(field(node, "name")),
                                       textOf(field(node, "country")), numberOf(field(node, "units"))};
                   });
}

} // namespace FXRatesService

} // namespace qx::frame
