/*
 * Posts through its own client, turns a bad outcome into a user message and notifies listeners
 * before the caller resumes.
 */
#include "core/api/api_provider.h"

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<ApiResponse>> ApiProvider::sendData(QString endpoint, ApiFields body)
{
    try {
        ApiResponse response = co_await m_apiService.postRequest(std::move(endpoint), std::move(body));
        // A transport failure's record has no status code, which also compares unequal to 200.
        if (response.statusCode != 200)
            m_message = u"Unexpected error occurred. Please try again."_s;
        notifyListeners();
        co_return response;
    } catch (const std::exception& e) {
        m_message = u"An error occurred: "_s + QString::fromUtf8(e.what());
        notifyListeners();
        co_return std::nullopt;
    }
}
