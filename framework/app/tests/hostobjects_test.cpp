/*
 * Checks the objects a program offers to its parts through one instance object. In these tests a
 * host application is built, its instance is taken, and the text, pool, login and other interfaces
 * are reached from it by QueryInterface, so calls made on one interface show up in the
 * application's own members. The pool tests go further: they put small recording objects into the
 * pool and let RefreshAllServices walk it, which reveals the order, the thread and the arguments
 * of the calls.
 */
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/parts.h"
#include "framework/app/winapp.h"

#include "platform/com/object.h"

#include "test_support.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qx::app {
namespace {

using TestApplication = testing::TestHost;

// In memory Data1 is little-endian, so the byte order of these keys (00…01, 00…02, 01…) is not the
// order of their Data1 values (0x01000000, 0x02000000, 0x00000001).
constexpr GUID kFirst = qx::base::guid("{01000000-0000-0000-0000-000000000000}");
constexpr GUID kSecond = qx::base::guid("{02000000-0000-0000-0000-000000000000}");
constexpr GUID kThird = qx::base::guid("{00000001-0000-0000-0000-000000000000}");

// Stands for a service in the pool. Each Refresh appends the object's id to a vector owned by the
// test, so the vector shows both which objects were reached and in what order. It is held by
// reference and has to be alive whenever Refresh is called.
class Refreshed : public qx::com::Implements<IFlgRefresh> {
public:
    Refreshed(std::vector<int>& log, int id) : log_(log), id_(id) {}
    HRESULT Refresh(REFGUID, long, const qx::com::Variant&) override
    {
        log_.push_back(id_);
        return S_OK;
    }
    HRESULT SetActive(BOOL) override { return S_OK; }

private:
    std::vector<int>& log_;
    int id_;
};

// Offers no IFlgRefresh, so a refresh that walks the pool meets an object it cannot ask and has to
// pass over it.
class Plain : public qx::com::Implements<IPersist> {
public:
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
};

TEST(HostObjects, EveryNestedObjectAnswersForEveryOther)
{
    TestApplication test;
    IFlgInstance* instance = test.app.Instance();
    // With nine interfaces the two loops below try 81 pairs, including each interface asked for
    // itself.
    const IID iids[] = {IFlgInstance::iid, IFlgText::iid, IFlgEventRepository::iid, IFlgErrorRepository::iid,
                        IFlgSkin::iid, IFlgProgress::iid, IFlgDataFactory::iid, IFlgLoginInfo::iid, IFlgPool::iid};
    // Taken before the first query. The pointers made in the loop are released at the end of their
    // own scope, so an equal count afterwards means that every reference taken was also given
    // back.
    const ULONG before = test.app.referenceCount();
    for (const IID& from : iids) {
        qx::com::ComPtr<IUnknown> nested;
        ASSERT_EQ(instance->QueryInterface(from, nested.putVoid()), S_OK);
        for (const IID& to : iids) {
            qx::com::ComPtr<IUnknown> other;
            EXPECT_EQ(nested->QueryInterface(to, other.putVoid()), S_OK);
        }
        qx::com::ComPtr<IUnknown> identity;
        ASSERT_EQ(nested->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
        EXPECT_EQ(identity.get(), static_cast<IUnknown*>(instance)) << "IUnknown is the instance object";
        // A nested object must refuse what the instance does not offer, or a caller probing for a
        // frame would take it for one.
        EXPECT_EQ(nested->QueryInterface(IFlgFrame::iid, identity.putVoid()), E_NOINTERFACE);
    }
    EXPECT_EQ(test.app.referenceCount(), before) << "the objects count on the application";
    EXPECT_GE(before, 1u) << "the application holds a reference of its own";
}

TEST(HostObjects, MissingPartsAnswerNotImplemented)
{
    TestApplication test;
    auto instance = qx::com::ComPtr<IFlgInstance>(test.app.Instance());
    const auto progress = instance.as<IFlgProgress>();
    EXPECT_EQ(instance->ShowTip("t", "x", nullptr), E_NOTIMPL);
    EXPECT_EQ(instance->ShowTipAt("t", "x", 1, 1), E_NOTIMPL);
    EXPECT_EQ(instance->Reserved23(), E_NOTIMPL);
    EXPECT_EQ(instance->Reserved24(), E_NOTIMPL);
    EXPECT_EQ(progress->Start(), E_NOTIMPL);
    EXPECT_EQ(progress->SetCaption("x"), E_NOTIMPL);
    EXPECT_EQ(progress->Beep(0), E_NOTIMPL);
    EXPECT_EQ(instance.as<IFlgSkin>()->GetBitmap(1, -1, nullptr), E_NOTIMPL);
    const auto errors = instance.as<IFlgErrorRepository>();
    EXPECT_EQ(errors->AddError("x", E_FAIL, GUID{}, ""), E_NOTIMPL);
    EXPECT_EQ(errors->Reserved5(), E_NOTIMPL);
    // Unlike its two neighbours this slot succeeds; a caller that checks the result goes on.
    EXPECT_EQ(errors->Reserved6(), S_OK);
    EXPECT_EQ(instance.as<IFlgEventRepository>()->AddEvent("x", GUID{}, {}), E_NOTIMPL);
    EXPECT_EQ(instance->GetFrame(nullptr), E_NOTIMPL);
    // S_FALSE passes a SUCCEEDED test, so a caller has to compare the exact value to learn that no
    // rows came.
    EXPECT_EQ(instance->GetParam(8, nullptr), S_FALSE) << "no parameters before the start";
    EXPECT_EQ(instance->IsProgIdEnabled("Tarvik.Klienci.1"), 1);
}

TEST(HostObjects, TextProfileIdleAndSwitches)
{
    TestApplication test;
    test.app.m_strProgramName = "Quillon QX";
    test.app.m_strProfileName = "QuillonQX\\testy";
    auto instance = qx::com::ComPtr<IFlgInstance>(test.app.Instance());
    const auto text = instance.as<IFlgText>();
    // Starts with text of its own, so the comparison below proves that GetText replaced it.
    qx::com::Bstr value("x");
    EXPECT_EQ(text->GetText(0, &value), S_OK);
    EXPECT_EQ(value.str(), "Quillon QX");
    EXPECT_EQ(text->GetText(1, &value), S_OK);
    // Index 1 succeeds with a null string; the program name left from the call before must not
    // remain.
    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(text->GetText(0, nullptr), E_INVALIDARG);

    qx::com::Variant flag(true);
    // Setting the profile name is not enough: reading and writing both fail here although
    // m_strProfileName is filled.
    EXPECT_EQ(instance->GetProfileValue("Sekcja", "Wpis", &flag), E_FAIL);
    EXPECT_EQ(instance->WriteProfileValue("Sekcja", "Wpis", flag), E_FAIL);

    EXPECT_EQ(instance->PostIdleRequest("pierwsza", "a"), S_OK);
    EXPECT_EQ(instance->PostIdleRequest("druga", "b"), S_OK);
    // The two members hold the two arguments of one request, not two requests. A second post
    // overwrites the first, so "pierwsza" and "a" are gone.
    EXPECT_EQ(test.app.m_strIdleRequestFirst, "druga");
    EXPECT_EQ(test.app.m_strIdleRequestSecond, "b");

    // Holds the opposite of the expected answer, and after the first query it is again the
    // opposite of the second one. A call that returned S_OK without writing would be caught both
    // times.
    VARIANT_BOOL option = VARIANT_TRUE;
    EXPECT_EQ(instance->QueryHostOption(&option), S_OK);
    EXPECT_EQ(option, VARIANT_FALSE);
    EXPECT_EQ(instance->QueryHostSwitch(&option), S_OK);
    EXPECT_EQ(option, VARIANT_TRUE);
    EXPECT_EQ(instance->QueryHostSwitch(nullptr), E_INVALIDARG);
}

TEST(HostObjects, LoginInfoReadsAndWritesTheSession)
{
    TestApplication test;
    const auto login = qx::com::ComPtr<IFlgInstance>(test.app.Instance()).as<IFlgLoginInfo>();
    EXPECT_EQ(login->put_Server("SERWER"), S_OK);
    EXPECT_EQ(login->put_UserId(42), S_OK);
    EXPECT_EQ(login->put_ArchiveOnExit(0), S_OK);
    qx::com::Bstr server;
    long id = 0;
    // Starts at 1 because the value written was 0; an untouched variable would otherwise look like
    // a correct read.
    long archive = 1;
    EXPECT_EQ(login->get_Server(&server), S_OK);
    EXPECT_EQ(login->get_UserId(&id), S_OK);
    EXPECT_EQ(login->get_ArchiveOnExit(&archive), S_OK);
    EXPECT_EQ(server.str(), "SERWER");
    EXPECT_EQ(id, 42);
    EXPECT_EQ(archive, 0);
    EXPECT_EQ(test.app.m_pInfo->m_strServer, "SERWER");
    EXPECT_EQ(login->get_McpFlag(nullptr), E_INVALIDARG);
    // A database named alone stands for its company until the login reads the company's name.
    qx::com::Bstr company;
    EXPECT_EQ(login->put_Database("biuro 7"), S_OK);
    EXPECT_EQ(login->get_CompanyName(&company), S_OK);
    EXPECT_EQ(company.str(), "biuro 7");
    EXPECT_EQ(login->put_CompanyName("Biuro „Ćma”"), S_OK);
    EXPECT_EQ(login->get_CompanyName(&company), S_OK);
    EXPECT_EQ(company.str(), "Biuro „Ćma”");
    // The login reads the program path from the slot of the configuration location.
    test.app.m_pInfo->m_strConfigLocation = "/opt/qx/quillon.xml";
    qx::com::Bstr path;
    EXPECT_EQ(login->get_ProgramPath(&path), S_OK);
    EXPECT_EQ(path.str(), "/opt/qx/quillon.xml");
    // The HRESULT itself is the answer: E_FAIL means no and S_OK means yes, following
    // m_bEmbeddedStart.
    EXPECT_EQ(qx::com::ComPtr<IFlgInstance>(test.app.Instance())->IsEmbeddedStart(), E_FAIL);
    test.app.m_pInfo->m_bEmbeddedStart = 1;
    EXPECT_EQ(qx::com::ComPtr<IFlgInstance>(test.app.Instance())->IsEmbeddedStart(), S_OK);
}

TEST(ObjectPool, KeysInMemoryByteOrder)
{
    TestApplication test;
    const auto pool = qx::com::ComPtr<IFlgInstance>(test.app.Instance()).as<IFlgPool>();
    std::vector<int> log;
    // The temporary pointer dies at the end of the statement, so only a reference taken by the
    // pool keeps the object alive. The keys go in as 3, 2, 1 to tell the orders apart: insertion
    // would log 3, 2, 1, Data1 as a number 3, 1, 2, and the bytes in memory 1, 2, 3.
    ASSERT_EQ(pool->AddObject(kThird, qx::com::makeObject<Refreshed>(log, 3).get()), S_OK);
    ASSERT_EQ(pool->AddObject(kSecond, qx::com::makeObject<Refreshed>(log, 2).get()), S_OK);
    ASSERT_EQ(pool->AddObject(kFirst, qx::com::makeObject<Refreshed>(log, 1).get()), S_OK);
    // Its first fifteen bytes are zero, so this key sorts before the other three. The walk meets
    // the object without IFlgRefresh first and must still reach the rest.
    ASSERT_EQ(pool->AddObject(qx::base::guid("{00000000-0000-0000-0000-000000000001}"),
                              qx::com::makeObject<Plain>().get()),
              S_OK);
    // A key already in use is no error, yet the new object is not taken: 99 never appears in the
    // log.
    EXPECT_EQ(pool->AddObject(kFirst, qx::com::makeObject<Refreshed>(log, 99).get()), S_OK) << "the first stays";
    EXPECT_EQ(pool->AddObject(kFirst, nullptr), E_INVALIDARG);
    EXPECT_EQ(qx::com::ComPtr<IFlgInstance>(test.app.Instance())->RefreshAllServices(GUID{}, 2, {}), S_OK);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3})) << "objects without IFlgRefresh are skipped";
}

// A long task writes its operation log on its worker thread, and the log tells the host. The pool's
// services rebuild windows, which only the windows' thread may touch.
TEST(ObjectPool, ARefreshAskedOnAWorkerReachesTheObjectsOnTheWindowsThread)
{
    struct Call {
        std::thread::id thread;
        GUID clsid;
        long kind;
        qx::com::Variant id;
    };
    class RefreshedOn : public qx::com::Implements<IFlgRefresh> {
    public:
        explicit RefreshedOn(std::vector<Call>& calls) : calls_(calls) {}
        HRESULT Refresh(REFGUID clsid, long kind, const qx::com::Variant& id) override
        {
            calls_.push_back({std::this_thread::get_id(), clsid, kind, id});
            return S_OK;
        }
        HRESULT SetActive(BOOL) override { return S_OK; }

    private:
        std::vector<Call>& calls_;
    };

    TestApplication test;
    const auto instance = qx::com::ComPtr<IFlgInstance>(test.app.Instance());
    std::vector<Call> calls;
    ASSERT_EQ(instance.as<IFlgPool>()->AddObject(kFirst, qx::com::makeObject<RefreshedOn>(calls).get()), S_OK);
    // Begins as a failure, so S_OK at the end can only come from the call.
    HRESULT answer = E_FAIL;
    bool refreshedBeforeTheAnswer = false;
    // Set last on the worker, after both results are written. The loop on the main thread polls
    // it, hence the atomic.
    std::atomic<bool> answered = false;
    std::thread worker([&] {
        answer = instance->RefreshAllServices(kSecond, 2, qx::com::Variant(std::int32_t(7)));
        // Read on the worker straight after the call returns; an entry here shows that the call
        // waited for the refresh instead of merely queueing it.
        refreshedBeforeTheAnswer = !calls.empty();
        answered = true;
    });
    // The worker is blocked until this thread has handled its request, so this thread has to keep
    // processing events. Joining at once would leave both waiting for each other. Each pass is
    // limited to about 10 ms before the flag is looked at again.
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, S_OK);
    EXPECT_TRUE(refreshedBeforeTheAnswer) << "the worker goes on only after the refresh";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[0].clsid, kSecond);
    EXPECT_EQ(calls[0].kind, 2);
    EXPECT_EQ(calls[0].id.get<VT_I4>(), 7);
}

TEST(ObjectPool, GetAndRemove)
{
    TestApplication test;
    const auto pool = qx::com::ComPtr<IFlgInstance>(test.app.Instance()).as<IFlgPool>();
    // A marker that is never dereferenced; it shows whether a failed lookup writes to the output.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(pool->GetObject(kFirst, IID_IUnknown, &out), S_FALSE);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1)) << "left as the caller set it";
    std::vector<int> log;
    auto object = qx::com::makeObject<Refreshed>(log, 1);
    pool->AddObject(kFirst, object.get());
    qx::com::ComPtr<IFlgRefresh> found;
    EXPECT_EQ(pool->GetObject(kFirst, IFlgRefresh::iid, found.putVoid()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IFlgRefresh*>(object.get()));
    qx::com::ComPtr<IUnknown> none;
    // The interface is missing but the key is found, so the entry leaves the pool although the
    // caller gets an error and no pointer.
    EXPECT_EQ(pool->RemoveObject(kFirst, IPersist::iid, none.putVoid()), E_NOINTERFACE);
    EXPECT_EQ(pool->GetObject(kFirst, IID_IUnknown, none.putVoid()), S_FALSE) << "removed all the same";
    // Three references existed: object, found and the pool's. After the removal the first two
    // remain.
    EXPECT_EQ(object->referenceCount(), 2u) << "the pool's reference was released";
}

} // namespace
} // namespace qx::app
