import { Routes } from '@angular/router';

/**
 * Every page loads on its first visit. Feature pages add their rows to the shell's
 * children; the empty path leads to the cluster list.
 */
export const routes: Routes = [
  {
    path: 'connection',
    loadComponent: () =>
      import('../pages/connection/connection.component').then((m) => m.ConnectionComponent),
  },
  {
    path: '',
    loadComponent: () =>
      import('../pages/shell/app-shell.component').then((m) => m.AppShellComponent),
    children: [
      { path: '', pathMatch: 'full', redirectTo: 'clusters' },
      {
        path: 'dashboard',
        loadComponent: () =>
          import('../pages/dashboard/dashboard.component').then((m) => m.DashboardComponent),
      },
      {
        path: 'clusters',
        loadComponent: () =>
          import('../pages/clusters/cluster-list.component').then((m) => m.ClusterListComponent),
      },
      {
        path: 'clusters/:clusterId/overview',
        loadComponent: () =>
          import('../pages/clusters/cluster-overview.component').then(
            (m) => m.ClusterOverviewComponent,
          ),
      },
      {
        path: 'clusters/:clusterId/brokers',
        loadComponent: () =>
          import('../pages/brokers/broker-list.component').then((m) => m.BrokerListComponent),
      },
      {
        path: 'clusters/:clusterId/brokers/:brokerId',
        loadComponent: () =>
          import('../pages/brokers/broker-detail.component').then((m) => m.BrokerDetailComponent),
      },
      {
        path: 'clusters/:clusterId/health/:kind',
        loadComponent: () =>
          import('../pages/brokers/unhealthy-partitions.component').then(
            (m) => m.UnhealthyPartitionsComponent,
          ),
      },
      {
        path: 'clusters/:clusterId/topics',
        loadComponent: () =>
          import('../pages/topics/topic-list.component').then((m) => m.TopicListComponent),
      },
      {
        path: 'clusters/:clusterId/topics/:topicName',
        loadComponent: () =>
          import('../pages/topics/topic-detail.component').then((m) => m.TopicDetailComponent),
      },
      {
        path: 'clusters/:clusterId/consumer-groups',
        loadComponent: () =>
          import('../pages/consumer-groups/consumer-group-list.component').then(
            (m) => m.ConsumerGroupListComponent,
          ),
      },
      {
        path: 'clusters/:clusterId/consumer-groups/:groupId',
        loadComponent: () =>
          import('../pages/consumer-groups/consumer-group-detail.component').then(
            (m) => m.ConsumerGroupDetailComponent,
          ),
      },
      {
        path: 'clusters/:clusterId/schemas',
        loadComponent: () =>
          import('../pages/schemas/subject-list.component').then((m) => m.SubjectListComponent),
      },
      {
        path: 'clusters/:clusterId/schemas/:subject',
        loadComponent: () =>
          import('../pages/schemas/subject-detail.component').then((m) => m.SubjectDetailComponent),
      },
      {
        path: 'clusters/:clusterId/topics/:topicName/messages',
        loadComponent: () =>
          import('../pages/messages/browser/message-browser.component').then(
            (m) => m.MessageBrowserComponent,
          ),
      },
      {
        path: 'clusters/:clusterId/topics/:topicName/produce',
        loadComponent: () =>
          import('../pages/messages/producer/message-producer.component').then(
            (m) => m.MessageProducerComponent,
          ),
      },
    ],
  },
  { path: '**', redirectTo: '' },
];
