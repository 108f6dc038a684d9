#pragma once
// The online services' three SOAP services as the workers call them: SOAP 1.1, RPC style with SOAP
// encoding, over HTTP POST to the one address of the online services (libcurl, TLS verified). A
// proxy serves one group of calls. Every failure (no answer in time, an HTTP error, a SOAP fault, an
// answer of another shape) throws qx::base::Error with its HRESULT and a Polish text.

#include "platform/base/hresult.h"
#include "platform/xml/node.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qx::frame {

// Where and how long a call may take; `stop` set by another thread ends a call at once.
struct SoapEndpoint {
    std::string address;
    std::chrono::milliseconds timeout{60000};
    const std::atomic<bool>* stop = nullptr;
};

// The endpoint the control library holds, with the default time-out.
SoapEndpoint CurrentSoapEndpoint(const std::atomic<bool>* stop = nullptr);

// The failure of a call that did not end in time.
inline constexpr HRESULT E_SOAP_TIMEOUT = static_cast<HRESULT>(0x80072EE2);

using SoapText = std::optional<std::string>; // nullopt is xsi:nil

struct SoapArgument {
    std::string name;
    SoapText text;
    std::optional<long> number; // set for an xsd:int argument
};

// One call: the operation's element in the service's namespace; answers the return element.
qx::xml::Node CallSoap(const SoapEndpoint& endpoint, const std::string& serviceNamespace, const std::string& operation,
                       const std::vector<SoapArgument>& arguments, const std::string& returnName);

namespace MessageFeedService {

struct Response {
    long lastMessageId = 0;
    bool validUser = false;
    long delay = 0;
};

struct Attachment {
    SoapText name;
    SoapText url;
};

struct Sender {
    long type = 0;
    SoapText nip;
    SoapText user;
};

struct Message {
    long id = 0;
    long category = 0;
    std::string date;
    Sender sender;
    SoapText recipient;
    SoapText text;
    SoapText title;
    std::vector<Attachment> attachments;
};

class CMessageFeedServiceT {
public:
    explicit CMessageFeedServiceT(SoapEndpoint endpoint) : endpoint_(std::move(endpoint)) {}
    Response ping(const SoapText& nip, const SoapText& code);
    std::vector<Message> getMessages(const SoapText& nip, const SoapText& code, long startMessageId);

private:
    SoapEndpoint endpoint_;
};

} // namespace MessageFeedService

namespace ParametersService {

struct Version {
    SoapText internal;
    SoapText official;
};

class CParametersServiceT {
public:
    explicit CParametersServiceT(SoapEndpoint endpoint) : endpoint_(std::move(endpoint)) {}
    Version getLatestVersion();
    Version getLatestPayVersion();
    SoapText getParametersVersion();
    // Declared by the service; the frame does not call it.
    SoapText getParameters();

private:
    SoapEndpoint endpoint_;
};

} // namespace ParametersService

namespace FXRatesService {

struct Rate {
    SoapText symbol;
    double buy = 0;
    double sell = 0;
    double average = 0;
};

struct Table {
    SoapText provider;
    SoapText symbol;
    SoapText description;
    std::string date;
    std::vector<Rate> rates;
};

struct Currency {
    SoapText symbol;
    SoapText name;
    SoapText country;
    long units = 0;
};

class CFXRatesServiceT {
public:
    explicit CFXRatesServiceT(SoapEndpoint endpoint) : endpoint_(std::move(endpoint)) {}
    SoapText getLastUpdateDate(const SoapText& provider);
    // Declared by the service; the frame does not call them.
    Rate getRate(const SoapText& provider, const SoapText& currency, const std::string& date);
    std::vector<Rate> getRates(const SoapText& provider, const std::string& from, const std::string& to);
    Table getTable(const SoapText& provider, const std::string& date);
    std::vector<Table> getTables(const SoapText& provider, const std::string& from, const std::string& to);
    std::vector<std::string> getProviders();
    std::vector<Currency> getCurrencies(const SoapText& provider);

private:
    SoapEndpoint endpoint_;
};

} // namespace FXRatesService

} // namespace qx::frame
