// The platform's check of a package's signature against the publisher's
// key, with the packages and signatures that sign-release.sh and OpenSSL
// made at build time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ScratchFolder.h"
#include "Utf8.h"
#include "tests/update/TestPublisher.h"
#include "tool/update/PackageSignature.h"

namespace {

std::wstring Fixture(const wchar_t* name) { return UpdatePackagesFolder() + name; }
std::wstring PublisherKey() { return PublicKeyFixture(UpdatePackagesFolder(), L"publisher-key.txt"); }

// Verdicts are compared through these words so that a failed EXPECT_STREQ prints "no key" against
// "valid" instead of raw enum values. The switch has no default, which lets a compiler warn when
// an enumerator gets no case.
const char* VerdictName(SignatureVerdict verdict)
{
    switch (verdict) {
    case SignatureVerdict::kValid: return "valid";
    case SignatureVerdict::kNoKey: return "no key";
    case SignatureVerdict::kUnusableKey: return "unusable key";
    case SignatureVerdict::kNoSignature: return "no signature";
    case SignatureVerdict::kMalformedSignature: return "malformed signature";
    case SignatureVerdict::kWrongSignature: return "wrong signature";
    case SignatureVerdict::kUnreadablePackage: return "unreadable package";
    }
    // Reached by a value the switch doesn't list. Two different unlisted values would both become
    // "?" and compare equal, so a new enumerator needs its own case above.
    return "?";
}

// A row is one package paired with one signature file, checked with the publisher's key
// throughout. The last two rows tell the two missing files apart: an absent signature is
// kNoSignature, while an absent package beside a good signature is kUnreadablePackage.
TEST(PackageSignature, OnlyThePublishersSignatureOfTheUnchangedPackageIsValid)
{
    struct Case {
        const wchar_t* package;
        const wchar_t* signature;
        SignatureVerdict verdict;
    } cases[] = {
        {L"work.zip", L"work.zip.sig", SignatureVerdict::kValid},
        {L"new-version.zip", L"new-version.zip.sig", SignatureVerdict::kValid},
        {L"damaged.zip", L"damaged.zip.sig", SignatureVerdict::kValid},  // signed as it is: unpacking refuses it
        {L"tampered.zip", L"work.zip.sig", SignatureVerdict::kWrongSignature},
        {L"new-version.zip", L"work.zip.sig", SignatureVerdict::kWrongSignature},
        {L"work.zip", L"foreign-work.zip.sig", SignatureVerdict::kWrongSignature},
        {L"work.zip", L"half-work.zip.sig", SignatureVerdict::kMalformedSignature},
        {L"work.zip", L"base64-work.zip.sig", SignatureVerdict::kMalformedSignature},
        {L"work.zip", L"empty.sig", SignatureVerdict::kMalformedSignature},
        {L"work.zip", L"work.zip", SignatureVerdict::kMalformedSignature},  // far too long for a signature
        {L"work.zip", L"missing.sig", SignatureVerdict::kNoSignature},
        {L"missing.zip", L"work.zip.sig", SignatureVerdict::kUnreadablePackage},
    };
    for (const Case& c : cases) {
        // Both file names go into the trace because the same package and the same signature come
        // back in several rows; only the pair identifies a row.
        SCOPED_TRACE(testing::Message() << Utf8(c.package) << " with " << Utf8(c.signature));
        EXPECT_STREQ(VerdictName(c.verdict),
                     VerdictName(VerifyPackageSignature(PublisherKey(), Fixture(c.package), Fixture(c.signature))));
    }
}

// Every key is tried twice: alone through CheckPublisherKey, then in a full check of work.zip with
// its own signature. As that package and signature are good, any verdict but kValid must come from
// the key.
TEST(PackageSignature, OnlyAnRsaKeyOfAtLeast2048BitsChecksPackages)
{
    const std::wstring publisher = PublisherKey();
    // An empty key would spoil the table: half of an empty string is empty again, so the "cut
    // short" row would hold no key at all instead of an unusable one.
    ASSERT_FALSE(publisher.empty());
    struct Case {
        std::wstring key;
        SignatureVerdict verdict;
    } cases[] = {
        {publisher, SignatureVerdict::kValid},
        {L"", SignatureVerdict::kNoKey},
        {L"not base64 at all!", SignatureVerdict::kUnusableKey},
        {L"AAAA", SignatureVerdict::kUnusableKey},                                   // base64, but no key
        {publisher.substr(0, publisher.size() / 2), SignatureVerdict::kUnusableKey},  // cut short
        {PublicKeyFixture(UpdatePackagesFolder(), L"short-key.txt"), SignatureVerdict::kUnusableKey},
        {PublicKeyFixture(UpdatePackagesFolder(), L"ec-key.txt"), SignatureVerdict::kUnusableKey},
    };
    for (const Case& c : cases) {
        // Forty characters are enough to tell the rows apart without filling the log with a whole
        // key; substr takes what there is when the key is shorter, also for the empty one.
        SCOPED_TRACE(testing::Message() << "key '" << Utf8(c.key.substr(0, 40)) << "'");
        EXPECT_STREQ(VerdictName(c.verdict), VerdictName(CheckPublisherKey(c.key)));
        // A key that cannot check anything refuses even the publisher's package.
        const SignatureVerdict verdict =
            VerifyPackageSignature(c.key, Fixture(L"work.zip"), Fixture(L"work.zip.sig"));
        // The same verdict is expected as from the key alone, so a key problem is reported as such
        // and isn't turned into kWrongSignature.
        EXPECT_STREQ(VerdictName(c.verdict), VerdictName(verdict));
    }
}

}  // namespace
